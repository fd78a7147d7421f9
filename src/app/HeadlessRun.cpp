/*
 * Sets up a run in two stages: process-wide state is reset and configured first, then a runtime
 * receives its subsystems. The headless forms feed fixed choices into the same two functions a
 * windowed run uses, so both kinds share one path. Storing a selection stands apart: it goes
 * through the progress command with a temporary file and drops the record held in memory.
 */
#include "app/HeadlessRun.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ProgressCommand.h"
#include "app/Runner.h"
#include "foundation/GameData.h"
#include "platform/ads/AdArea.h"
#include "platform/ads/AdSimConfig.h"
#include "platform/ads/AdsSystem.h"
#include "platform/android/AndroidBridge.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiTransform.h"

namespace tidefang {

void PrepareRun(const RunSetup& setup) {
    GameData::Unload();
    // The reset comes before the headless and reachability settings, so it cannot undo them.
    tf::Application::ResetForRun();
    tf::Application::SetHeadless(setup.headless);
    if (!setup.reachability.empty()) tf::Application::ForceReachability(setup.reachability);
    if (setup.seed) tf::Random::Seed(*setup.seed);
    tf::AndroidBridge::Select(setup.android);
    tf::InstallAdSimulators(setup.ads);
    // Every screen keeps the game's banner's area free, whether or not a banner is up.
    tf::SetReservedScreenArea(&tf::AdArea::BannerArea);
    RegisterAllComponents();
    tf::Input::Reset();
}

void PrepareHeadlessRun(std::uint64_t seed) {
    RunSetup setup;
    setup.seed = seed;
    PrepareRun(setup);
}

void AddGameSubsystems(tf::Runtime& runtime, bool soundCard) {
    runtime.AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
    tf::AudioEngineSettings audio;
    // Headless runs keep every source's state silently; a window plays through the sound card.
    audio.device = soundCard ? tf::AudioDevice::Default : tf::AudioDevice::Null;
    runtime.AddSubsystem(std::make_unique<tf::AudioSystem>(audio));
    tf::AdsSystem::Of(runtime);  // the ads appear in every dump
}

void AddHeadlessSubsystems(tf::Runtime& runtime) { AddGameSubsystems(runtime, false); }

std::unique_ptr<tf::Runtime> MakeHeadlessRuntime(float frameDuration, std::vector<std::unique_ptr<tf::Subsystem>> first) {
    tf::RuntimeOptions options;
    options.fixedFrameDuration = frameDuration;
    auto runtime = std::make_unique<tf::Runtime>(options);
    for (auto& s : first) runtime->AddSubsystem(std::move(s));
    AddHeadlessSubsystems(*runtime);
    return runtime;
}

bool StoreSelection(const std::filesystem::path& dataDir, int mode, int level, std::string& error) {
    // `mode` must be 0 to 2 to match an entry. With mode 2 and level 5, entry 0 is unlocked at
    // level 0, entry 1 stays locked and entry 2 is unlocked with both level fields at 5.
    nlohmann::json modes = nlohmann::json::array();
    for (int m = 0; m < 3; ++m) {
        const bool selected = m == mode;
        modes.push_back({{"SelectedLevel", selected ? level : 0},
                         {"LevelsUnlocked", selected ? level : 0},
                         {"IsUnlocked", selected || m == 0}});
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const auto file = dataDir / "selection.json";
    // The temporary stream closes at the end of this statement, so the JSON is fully on disk
    // before the command reads it.
    std::ofstream(file) << nlohmann::json{{"SelectedMode", mode}, {"GameplayModes", modes}}.dump();
    std::ostringstream out, err;
    const int code = ProgressCommand({"override", file.string(), "--data-dir", dataDir.string()}, out, err);
    std::filesystem::remove(file, ec);
    // Dropped on success and failure alike, so no record loaded before or during the command
    // outlives it in memory.
    GameData::Unload();
    if (code != 0) error = err.str();
    return code == 0;
}

}  // namespace tidefang
