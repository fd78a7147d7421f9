#pragma once
// The one set-up of a run's process state and subsystems. The runner uses it for every run; tests
// that reach into the scene between frames and benchmarks use its headless form.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSimConfig.h"
#include "platform/core/Subsystem.h"

namespace tf {
class Runtime;
}  // namespace tf

namespace tidefang {

struct RunSetup {
    std::optional<std::uint64_t> seed = 0;  ///< none: the random engine keeps its own seed
    bool headless = true;
    std::string android = "none";  ///< the Android bridge backend
    std::string reachability;      ///< "online", "offline" or empty (probed)
    tf::AdSimConfig ads;
};

/// A fresh application run as `setup` says: no progress record in memory, the seed, the Android
/// bridge, the ad simulators, every component type and an empty input queue.
void PrepareRun(const RunSetup& setup);
/// PrepareRun for a headless run with the ad simulators' defaults and no Android.
void PrepareHeadlessRun(std::uint64_t seed);

/// Physics, audio (silent, or on the sound card) and the ads. Input sources (scripts, the bot)
/// go in before, so that they queue first.
void AddGameSubsystems(tf::Runtime& runtime, bool soundCard);
/// AddGameSubsystems, silent.
void AddHeadlessSubsystems(tf::Runtime& runtime);

/// A runtime of fixed `frameDuration` frames with `first` (rendering, input sources) in order,
/// then the game's subsystems, silent. Call PrepareHeadlessRun (or PrepareRun) before.
std::unique_ptr<tf::Runtime> MakeHeadlessRuntime(float frameDuration, std::vector<std::unique_ptr<tf::Subsystem>> first = {});

/// Stores a progress record in `dataDir` with `level` of `mode` selected and open, mode 0 and the
/// selected mode unlocked and the rest as a new record has them. False with `error` on failure.
bool StoreSelection(const std::filesystem::path& dataDir, int mode, int level, std::string& error);

}  // namespace tidefang
