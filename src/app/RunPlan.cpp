#include "app/RunPlan.h"

#include <random>
#include <utility>
#include <vector>

#include "app/Recording.h"
#include "app/ToolArgs.h"
#include "app/WindowState.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"

namespace tidefang {

namespace {

// An offscreen picture is read back whole and encoded in memory (several copies of 4 bytes a
// pixel); past this a capture asks for gigabytes. The GL's own limits are checked when it opens.
constexpr int kMaxOffscreenSide = 8192;

struct NamedFile {
    std::string option, file;
};

std::vector<NamedFile> Outputs(const RunOptions& o) {
    std::vector<NamedFile> out;
    for (const auto& [option, file] : {std::pair<const char*, const std::string&>{"--dump", o.dump},
                                       {"--log-json", o.logJson},
                                       {"--record", o.record}})
        if (!file.empty()) out.push_back({option, file});
    for (const auto& c : o.captures) out.push_back({"--capture", c.file});
    return out;
}

// Outputs are only looked at here; they are written when the run has something to write. One
// that is also an input (or another output) would be replaced by what the run writes, and one
// that is a file of the data folder's store would destroy it.
void CheckOutputs(const RunOptions& o, const std::string& replayFile, const std::filesystem::path& dataDir) {
    const std::vector<NamedFile> outputs = Outputs(o);
    std::vector<NamedFile> others;
    for (const auto& [option, file] : {std::pair<const char*, const std::string&>{"--scene-file", o.sceneFile},
                                       {"--input", o.inputFile},
                                       {"--ads", o.adsFile},
                                       {"--replay", replayFile}})
        if (!file.empty()) others.push_back({option, file});
    for (const NamedFile& output : outputs) {
        if (output.option != "--capture")
            if (const std::string why = tf::CheckWritable(output.file); !why.empty())
                throw UsageError(output.option + ": cannot write " + output.file + " (" + why + ")");
        if (const std::string store = StoreFileAt(output.file, dataDir); !store.empty())
            throw UsageError(output.option + ": " + output.file + " is " + store + " in the data folder " + dataDir.string() +
                             " (the run would destroy it)");
        for (const NamedFile& other : others)
            if (SameFile(output.file, other.file))
                throw UsageError(output.option + ": " + output.file + " is also the run's " + other.option +
                                 " (the run would overwrite it)");
        others.push_back(output);
    }
}

void CheckPictureSize(const RunOptions& o) {
    if (!o.headless || o.captures.empty() || !o.windowWidth) return;
    if (*o.windowWidth > kMaxOffscreenSide || *o.windowHeight > kMaxOffscreenSide)
        throw UsageError("--window: " + std::to_string(*o.windowWidth) + "x" + std::to_string(*o.windowHeight) +
                         " is too large to capture; an offscreen picture is at most " + std::to_string(kMaxOffscreenSide) +
                         " pixels a side");
}

void DecideClock(RunPlan& plan) {
    const RunOptions& o = plan.options;
    // Headless runs are deterministic; a window runs on the wall clock unless --dt fixes it. A
    // replay takes every frame's duration from its recording, and a recording in a window keeps
    // everything but the frame durations fixed by the frames, so that the durations suffice.
    if (plan.replay)
        plan.clock = RunPlan::Clock::Recorded;
    else if (o.dt || !plan.windowed)
        plan.clock = RunPlan::Clock::Fixed;
    else if (!o.record.empty())
        plan.clock = RunPlan::Clock::WallRecorded;
    else
        plan.clock = RunPlan::Clock::Wall;
    plan.frameDuration = o.dt.value_or(1.0f / 60.0f);
}

void DecideScreen(RunPlan& plan) {
    const RunOptions& o = plan.options;
    tf::RenderOptions& w = plan.window;
    w = tf::RenderOptions::FromSettings();
    w.headless = !plan.windowed;
    // A replay's screen is the recording's: the window's own size does not lay the game out.
    w.writesScreen = plan.windowed && !plan.replay;
    if (!o.glApi.empty()) w.api = o.glApi;
    if (plan.windowed && !plan.replay)
        if (const auto placement = LoadWindowPlacement(plan.dataDir)) {
            w.x = placement->x;
            w.y = placement->y;
            w.width = placement->width;
            w.height = placement->height;
            w.fullscreen = placement->fullscreen;
        }
    if (o.windowWidth) w.width = *o.windowWidth;
    if (o.windowHeight) w.height = *o.windowHeight;
    plan.screen.width = w.width;
    plan.screen.height = w.height;
    // Headless, the density is the option's (or the recording's); a window's render system keeps
    // it to the window's own.
    plan.screen.dpi = 96.0f * o.pixelRatio.value_or(1.0f);
}

void DecideLength(RunPlan& plan) {
    const RunOptions& o = plan.options;
    // On a fixed step (headless, or --dt anywhere) the bot races through (intros skipped) and
    // gives up on a level it cannot clear, so that the same options give the same frames on every
    // host; on the wall clock it is an attract mode that watches every intro and plays on.
    const bool racing = plan.clock == RunPlan::Clock::Fixed;
    if (o.autoplay) {
        AutoplaySettings play;
        play.skipIntros = racing;
        play.giveUpSeconds = racing ? 300 : 0;
        play.panelFrames = racing ? 6 : 90;  // long enough to read a panel on screen
        plan.bot = play;
    }
    // A window runs until it is closed; headless runs stop after 600 frames unless told otherwise;
    // with a racing bot a run stops when it is through the mode or gives up.
    plan.stopWhenBotDone = plan.bot && racing;
    plan.bounded = (!plan.windowed && !plan.stopWhenBotDone) || o.frames || o.seconds;
    plan.frames = o.frames.value_or(o.seconds ? 0 : 600);
}

}  // namespace

RunPlan MakeRunPlan(const RunOptions& options) {
    RunPlan plan;
    plan.options = options;
    RunOptions& o = plan.options;
    plan.showUsage = o.help;
    plan.showVersion = o.version && !o.help;
    if (plan.showUsage || plan.showVersion) return plan;
    // A replay is the recorded run again: its options come from the recording.
    if (!o.replay.empty()) {
        auto recording = std::make_shared<Recording>(LoadRecording(o.replay));
        ApplyRecording(*recording, o);
        plan.replay = std::move(recording);
    }
    plan.dataDir = o.dataDir.empty() ? tf::Prefs::DefaultDataDir() : std::filesystem::path(o.dataDir);
    CheckOutputs(o, options.replay, plan.dataDir);
    CheckPictureSize(o);
    plan.windowed = !o.headless;
    // The run reads its settings from here on; the plan already needs them for the screen.
    if (!o.assetsDir.empty()) tf::Settings::SetAssetsDir(o.assetsDir);
    DecideScreen(plan);
    // Fixed-step runs (headless, or --dt) default to seed 0, so that the same command gives the same
    // run; a recording needs the seed its run used, so one on the wall clock picks one it can name.
    if (!o.seed && (!plan.windowed || o.dt)) o.seed = 0;
    if (!o.record.empty() && !o.seed) o.seed = std::random_device{}();
    // Headless runs behave as off Android unless asked; a window emulates the framework.
    if (o.android.empty()) o.android = plan.windowed ? "desktop" : "none";
    DecideClock(plan);
    plan.render = plan.windowed || !o.captures.empty();
    DecideLength(plan);
    return plan;
}

}  // namespace tidefang
