/*
 * Boils the simulation's state down to five separate hashes and one over them, so that a
 * difference between two runs can be narrowed to a group of values and then to an object. Line
 * walks the runtime afresh at each call and feeds the hashers in a fixed order. Order counts in
 * the mixing, so visiting the same values in another sequence also changes the digest. No hash
 * carries over from one frame to the next.
 */
#include "app/StateDigest.h"

#include <cstring>
#include <cstdint>
#include <cstdio>

#include "gameplay/SharkStats.h"
#include "platform/core/BitCast.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"

namespace tidefang {

namespace {

using tf::BitCast;

// A 64-bit hash of words: each word multiplied in, rotated and mixed (cheap, and any one changed
// bit changes the result).
class Hasher {
public:
    // A multiplication carries a changed bit only upwards, so the rotation brings high bits back
    // down before the second one. Both multipliers are odd, which makes every step reversible:
    // from the same state, two different words cannot lead to the same next state.
    void Word(std::uint64_t w) {
        m_H ^= w * 0x9e3779b97f4a7c15ull;
        m_H = ((m_H << 29) | (m_H >> 35)) * 0xbf58476d1ce4e5b9ull;
    }
    void Float(float f) { Word(BitCast<std::uint32_t>(f)); }
    void Double(double d) { Word(BitCast<std::uint64_t>(d)); }
    void Vec(const tf::Vec3& v) {
        Float(v.x), Float(v.y), Float(v.z);
    }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc". Bytes are packed
    // eight to a word and the rest follows in a last word, which is 0 when nothing is left: "ab"
    // feeds 2, then 0x6162. The cast to unsigned char keeps bytes above 0x7f from being
    // sign-extended over the others.
    void Text(std::string_view s) {
        Word(s.size());
        std::uint64_t w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            w = (w << 8) | static_cast<unsigned char>(s[i]);
            if (i % 8 == 7) Word(std::exchange(w, 0));
        }
        Word(w);
    }
    // Mixes a copy and leaves m_H alone, so Line can read each part twice: once for the total and
    // once for its own field.
    std::uint64_t Value() const {
        std::uint64_t z = m_H ^ (m_H >> 31);
        z *= 0x94d049bb133111ebull;
        return z ^ (z >> 29);
    }

private:
    std::uint64_t m_H = 0x243f6a8885a308d3ull;
};

void AppendHex(std::string& out, std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    out += text;
}

}  // namespace

// `detail` is left as it was when the word is not known.
bool StateDigest::ParseDetail(std::string_view text, Detail& detail) {
    if (text == "frame") detail = Detail::Frame;
    else if (text == "objects") detail = Detail::Objects;
    else return false;
    return true;
}

std::string StateDigest::Line(tf::Runtime& runtime) {
    Hasher time, random, timers, tally, objects;
    const auto& t = runtime.TimeData();
    time.Word(static_cast<std::uint64_t>(t.frameCount));
    time.Float(t.deltaTime), time.Float(t.unscaledDeltaTime), time.Float(t.smoothDeltaTime);
    time.Float(t.timeScale), time.Float(t.fixedDeltaTime);
    time.Double(t.time), time.Double(t.unscaledTime), time.Double(t.physicsTime);
    for (std::uint64_t w : tf::Random::State()) random.Word(w);
    runtime.Routines().VisitLive([&](const tf::RoutineState& s) {
        timers.Word(s.id), timers.Word(static_cast<std::uint64_t>(s.wait)), timers.Double(s.wakeAt);
        timers.Word(static_cast<std::uint64_t>(s.frame));
    });
    // The sequence number tells apart calls that are due at the same time.
    runtime.VisitDelayedCalls([&](double due, std::uint64_t seq) { timers.Double(due), timers.Word(seq); });

    std::string perObject;
    for (tf::SceneObject* o : runtime.AllObjects(true)) {
        // Each object gets its own hasher, so that its value can be printed alone as well as
        // folded into `objects`.
        Hasher h;
        h.Text(o->Id());
        h.Word(o->ActiveSelf());
        const tf::Transform& tr = o->GetTransform();
        h.Vec(tr.LocalPosition());
        const tf::Quat q = tr.LocalRotation();
        h.Float(q.w), h.Float(q.x), h.Float(q.y), h.Float(q.z);
        h.Vec(tr.LocalScale());
        for (const auto& c : o->Components()) {
            h.Word(c->Enabled());
            // A disabled body adds only its switch, so a velocity it still holds makes no
            // difference.
            if (const auto* body = dynamic_cast<const tf::RigidBody*>(c.get()); body && body->Enabled()) h.Vec(body->Velocity());
            // The tally is gathered during the object walk; without such a component its field is
            // the constant hash of no words.
            if (const auto* stats = dynamic_cast<const SharkStats*>(c.get())) {
                for (const SpeciesData& s : stats->speciesData) tally.Word(static_cast<std::uint64_t>(s.SpeciesType)), tally.Word(static_cast<std::uint32_t>(s.KillCount));
                tally.Word(stats->ObjectiveExists);
                tally.Word(static_cast<std::uint64_t>(stats->Objective.SpeciesType));
                tally.Word(static_cast<std::uint32_t>(stats->Objective.KillCount));
            }
        }
        const std::uint64_t value = h.Value();
        objects.Word(value);
        if (m_Detail == Detail::Objects) {
            perObject += ' ';
            // Spaces in an id become underscores so that the line still splits at spaces; the hash
            // above took the id unchanged.
            for (char ch : o->Id()) perObject += ch == ' ' ? '_' : ch;
            perObject += '=';
            AppendHex(perObject, value);
        }
    }
    Hasher all;
    // The total covers the five parts and not the per-object text, so it is the same at either
    // detail.
    for (const Hasher* part : {&time, &random, &timers, &tally, &objects}) all.Word(part->Value());
    m_Line = "digest ";
    AppendHex(m_Line, all.Value());
    for (const auto& [name, part] : {std::pair{" time=", &time}, {" random=", &random}, {" timers=", &timers}, {" tally=", &tally}, {" objects=", &objects}}) {
        m_Line += name;
        AppendHex(m_Line, part->Value());
    }
    m_Line += perObject;
    return m_Line;
}

}  // namespace tidefang
