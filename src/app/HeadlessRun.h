#pragma once
// A headless run's set-up for code that drives a runtime itself (tests that reach into the scene
// between frames, benchmarks): the same process state and subsystems the runner gives a headless
// run without rendering.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tf {
class Runtime;
}

namespace tidefang {

/// A fresh application run, the seed, no Android, the ad simulators' defaults, every component
/// type, an empty input queue and no progress record in memory.
void PrepareHeadlessRun(std::uint64_t seed);

/// Physics, silent audio and the ads. Input sources (scripts, the bot) go in before, so that they
/// queue first, as in the runner.
void AddHeadlessSubsystems(tf::Runtime& runtime);

/// Stores a progress record in `dataDir` with `level` of `mode` selected and open, mode 0 and the
/// selected mode unlocked and the rest as a new record has them. False with `error` on failure.
bool StoreSelection(const std::filesystem::path& dataDir, int mode, int level, std::string& error);

}  // namespace tidefang
