#pragma once
// What a run of the game will do, decided from its options before anything starts: the scene,
// the clock and the seed, how long it lasts, what it renders and which files it writes. A replay
// takes these from its recording. Building a plan reads the recording, the run's settings and the
// window's saved place, and looks at the named files; it writes nothing.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"

namespace tidefang {

struct Recording;

struct RunPlan {
    /// The options as the run uses them: a recording's choices, the seed and the Android backend
    /// filled in.
    RunOptions options;
    bool showUsage = false, showVersion = false;  ///< print and stop; nothing runs
    bool windowed = false;
    std::filesystem::path dataDir;
    std::shared_ptr<const Recording> replay;  ///< the recording played back, if any

    enum class Clock {
        Fixed,         ///< every frame lasts frameDuration
        Recorded,      ///< each frame lasts what the recording says
        WallRecorded,  ///< the wall clock, with everything else fixed by the frames (a recording in a window)
        Wall,          ///< the wall clock
    };
    Clock clock = Clock::Fixed;
    float frameDuration = 1.0f / 60.0f;  ///< seconds, for Clock::Fixed

    /// The screen the run starts with, in pixels headless and in points for a window (whose
    /// render system then keeps the screen to its drawable): a replay's recorded size, else
    /// --window, else the window's saved size, else the "render.width" / "render.height" settings.
    tf::ScreenState screen;
    /// The window or offscreen picture, when the run renders: the screen's size, the render
    /// settings, --gl, and the window's saved place (not for replays). Captures are added by the run.
    tf::RenderOptions window;

    /// A window, or an offscreen picture for captures.
    bool render = false;
    /// The run stops after `frames` frames or `options.seconds` of game time; otherwise when the
    /// window closes, the game quits or a headless bot is through.
    bool bounded = true;
    long frames = 600;
    /// The bot's pace follows the clock: on a fixed step it races (intros skipped, a level given
    /// up after 300 s, the run over when the mode is through), on the wall clock it is an attract
    /// mode that plays on. Every host (a window, headless, a browser) gets the same pace for the
    /// same options.
    std::optional<AutoplaySettings> bot;
    bool stopWhenBotDone = false;
};

/// Checks the options and decides the run; throws UsageError naming the option that is wrong.
RunPlan MakeRunPlan(const RunOptions& options);

}  // namespace tidefang
