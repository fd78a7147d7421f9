#pragma once
// One run of the game from its plan: the runtime, the preferences store, the overlays, the log
// and the recorder live exactly as long as the run. A host's loop calls Step() once a frame (the
// desktop loop, a test, a benchmark, a browser's animation frame); Finish() writes every output
// once, on every way out, and the destructor finishes a run that nobody finished.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunPlan.h"

namespace tf {
class AdOverlay;
class RenderSystem;
class Runtime;
class ToastOverlay;
}  // namespace tf

namespace tidefang {

class Autoplay;
class JsonLog;
class Recorder;
class CaptureWatch;
class StateDigest;

class GameRun {
public:
    /// Loads and checks everything the plan names, then starts the run before its first frame.
    /// Null with `error` (one line, for exit code 2) when an input is bad; nothing is written then.
    static std::unique_ptr<GameRun> Start(const RunPlan& plan, std::string& error);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun();

    /// Runs one frame; false once the run is over (its frames or seconds, a quit, SIGTERM, the
    /// headless bot through or given up). Never waits: a wall-clock host paces the frames itself.
    bool Step();
    /// Writes the outputs once, shuts the runtime down and returns the exit code (0, or 1 when an
    /// output was not written or the headless bot gave up). Later calls return the same code.
    int Finish();
    /// The run's runtime, from Start() until Finish().
    tf::Runtime& Runtime();

private:
    explicit GameRun(const RunPlan& plan);
    bool Begin(std::string& error);
    bool LoadInputs(std::string& error);
    void Prepare();
    void MakeRuntime();
    bool AddRendering(std::string& error);
    void AddSubsystems();
    bool StageAndOpen(std::string& error);
    bool Over() const;
    std::vector<std::string> WriteOutputs();

    RunPlan m_Plan;
    std::unique_ptr<JsonLog> m_Log;
    std::unique_ptr<StateDigest> m_Digest;  // --digest
    struct Inputs;
    std::unique_ptr<Inputs> m_Inputs;  // read and checked before anything starts
    bool m_PrefsOpen = false;
    int m_ToastSection = 0;
    std::unique_ptr<tf::AdOverlay> m_AdOverlay;        // shown ads, drawn where there is a picture
    std::unique_ptr<tf::ToastOverlay> m_ToastOverlay;  // the desktop emulation's toasts, over the ads
    std::unique_ptr<tf::Runtime> m_Runtime;
    std::unique_ptr<CaptureWatch> m_Captures;
    std::unique_ptr<Recorder> m_Recorder;
    tf::RenderSystem* m_Render = nullptr;
    Autoplay* m_Bot = nullptr;
    long m_Frames = 0;
    bool m_Started = false;  // the scene is active: from here on the run has outputs to write
    bool m_Over = false;
    std::optional<int> m_ExitCode;
};

/// MakeRunPlan, Start, Step until the run is over, Finish: the desktop's loop (app/Runner.cpp).
/// Returns the process exit code (2 for bad input).
int Run(const RunOptions& options);

}  // namespace tidefang
