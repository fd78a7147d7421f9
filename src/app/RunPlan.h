#pragma once
// What a run of the game will do, decided from its options before anything starts: the scene,
// the clock and the seed, how long it lasts, what it renders and which files it writes. A replay
// takes these from its recording. Building a plan reads the recording and looks at the named
// files, and changes nothing.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/CommandLine.h"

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

    /// A window, or an offscreen picture for captures.
    bool render = false;
    /// The run stops after `frames` frames or `options.seconds` of game time; otherwise when the
    /// window closes, the game quits or a headless bot is through.
    bool bounded = true;
    long frames = 600;
    std::optional<AutoplaySettings> bot;
    bool stopWhenBotDone = false;
};

/// Checks the options and decides the run; throws UsageError naming the option that is wrong.
RunPlan MakeRunPlan(const RunOptions& options);

}  // namespace tidefang
