#pragma once
// Per-frame digests of the simulation's state (`--digest`), to find where two runs of the same
// inputs part, across hosts too (scripts/digest_diff.py). Each frame adds one log line:
//
//   digest ALL time=H random=H timers=H tally=H objects=H
//
// H being 16 hex digits of a 64-bit hash of the bit patterns (no rounding: -0 and 0 differ): time
// is the frame count, the times and steps and the time scale; random the generator's state;
// timers the routines' waits and the delayed calls' due times; tally the kill tally's counts and
// objective; objects every live object in hierarchy order (its id, active switch, the components'
// enabled switches, local position, rotation and scale, a body's velocity). ALL hashes the rest. `--digest objects` appends ` id=H` for every object, so
// that the first object that differs can be named.

#include <string>
#include <string_view>

namespace tf {
class Runtime;
}

namespace tidefang {

class StateDigest {
public:
    enum class Detail { Frame, Objects };
    /// "frame" or "objects"; false for anything else.
    static bool ParseDetail(std::string_view text, Detail& detail);

    explicit StateDigest(Detail detail) : m_Detail(detail) {}
    /// The log line of the state after a frame (without the frame number: the log has it).
    std::string Line(tf::Runtime& runtime);

private:
    Detail m_Detail;
    std::string m_Line;
};

}  // namespace tidefang
