#include "app/GameRun.h"

#include <csignal>
#include <cstdio>
#include <utility>

#include "app/Autoplay.h"
#include "app/HeadlessRun.h"
#include "app/Recording.h"
#include "app/StateDigest.h"
#include "app/ToolArgs.h"
#include "app/WindowState.h"
#include "foundation/DataEncryption.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSimConfig.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/android/ToastOverlay.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleBillboards.h"
#include "platform/input/InputScript.h"
#include "platform/nav/DebugLines.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Dump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UiSystem.h"

namespace tidefang {

namespace {

volatile std::sig_atomic_t g_Terminate = 0;

// SIGTERM (a session ending, `kill`) asks for a normal quit: hooks run and the outputs and the
// store are written.
void InstallTerminationHandler() {
    g_Terminate = 0;
    struct sigaction action {};
    action.sa_handler = [](int) { g_Terminate = 1; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Writes every log line as one JSON object per line, whatever the console switch says. Lines are
// kept in memory until Open(), which comes only once the inputs are known good, and the file
// replaces an earlier one only when the run wrote all of it.
class JsonLog {
public:
    explicit JsonLog(const std::string& path) : m_File(path) {
        m_Sink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            tf::Json line{{"frame", r.frame}, {"level", tf::ToString(r.level)}, {"message", r.message}};
            if (!r.context.empty()) line["context"] = r.context;
            const std::string text = tf::DumpJson(line) + '\n';
            if (m_File.IsOpen())
                m_File.Write(text);
            else
                m_Held += text;
        });
    }
    JsonLog(const JsonLog&) = delete;
    JsonLog& operator=(const JsonLog&) = delete;
    ~JsonLog() { Stop(); }
    bool Open(std::string& error) {
        if (!m_File.Open(error)) return false;
        m_File.Write(m_Held);
        m_Held.clear();
        return true;
    }
    bool Commit(std::string& error) {
        Stop();
        return m_File.Commit(error);
    }

private:
    void Stop() {
        if (m_Sink) tf::Log::RemoveSink(m_Sink);
        m_Sink = 0;
    }
    tf::OutputFile m_File;
    std::string m_Held;
    int m_Sink = 0;
};

// Captures taken at events: each is asked for once, some frames after the frame in which its
// event first happened. Everything it looks at is fixed by the frames, so a fixed-step run takes
// the same pictures every time.
class CaptureWatch {
public:
    using Event = RunOptions::Capture::Event;
    explicit CaptureWatch(const std::vector<RunOptions::Capture>& captures) {
        for (const auto& c : captures)
            if (c.event != Event::None) m_Rules.push_back({c});
        m_Sink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            for (Rule& rule : m_Rules)
                if (rule.capture.event == Event::Log && r.message.find(rule.capture.what) != std::string::npos) rule.logged = true;
        });
    }
    CaptureWatch(const CaptureWatch&) = delete;
    CaptureWatch& operator=(const CaptureWatch&) = delete;
    ~CaptureWatch() { tf::Log::RemoveSink(m_Sink); }

    void AfterFrame(tf::Runtime& runtime, tf::RenderSystem& render) {
        for (Rule& rule : m_Rules) {
            const bool now = Happening(runtime, rule);
            if (now && !rule.before && !rule.fired) {
                rule.fired = true;
                render.AddCapture({rule.capture.file, tf::Time::FrameCount() + rule.capture.after});
            }
            rule.before = now;
        }
    }
    /// The captures whose event never came; each is named in the log.
    int Unfired() const {
        int n = 0;
        for (const Rule& rule : m_Rules)
            if (!rule.fired) {
                tf::Log::Error("capture: " + rule.capture.file + " not written: \"" + rule.capture.what + "\" never came");
                ++n;
            }
        return n;
    }

private:
    struct Rule {
        RunOptions::Capture capture;
        bool before = false, fired = false, logged = false;
    };
    static bool Happening(tf::Runtime& runtime, Rule& rule) {
        switch (rule.capture.event) {
            case Event::Scene: return runtime.ActiveScene().name == rule.capture.what;
            case Event::Shown: {
                const tf::SceneObject* o = runtime.FindById(rule.capture.what);
                return o && o->ActiveInHierarchy();
            }
            case Event::Log: return std::exchange(rule.logged, false);
            case Event::None: break;
        }
        return false;
    }
    std::vector<Rule> m_Rules;
    int m_Sink = 0;
};

struct GameRun::Inputs {
    std::unique_ptr<tf::InputScript> script;
    tf::AdSimConfig ads;
    tf::Json adsDocument;  // the --ads file's document, for a recording
    std::filesystem::path sceneFile;
    std::string sceneName;
    int sceneIndex = -1;
};

GameRun::GameRun(const RunPlan& plan) : m_Plan(plan), m_Inputs(std::make_unique<Inputs>()) {}

GameRun::~GameRun() { Finish(); }

tf::Runtime& GameRun::Runtime() { return *m_Runtime; }

std::unique_ptr<GameRun> GameRun::Start(const RunPlan& plan, std::string& error) {
    std::unique_ptr<GameRun> run(new GameRun(plan));
    if (run->Begin(error)) return run;
    run->Finish();  // before the scene is active nothing is written: a refused run leaves no trace
    return nullptr;
}

bool GameRun::Begin(std::string& error) {
    InstallTerminationHandler();
    const RunOptions& o = m_Plan.options;
    if (o.deviceSdk) tf::Settings::Override("device", "sdk", std::to_string(*o.deviceSdk));
    if (!o.deviceModel.empty()) tf::Settings::Override("device", "model", tf::DumpJson(tf::Json(o.deviceModel)));
    if (!o.logJson.empty()) m_Log = std::make_unique<JsonLog>(o.logJson);
    if (StateDigest::Detail detail; StateDigest::ParseDetail(o.digest, detail)) m_Digest = std::make_unique<StateDigest>(detail);
    if (!LoadInputs(error)) return false;
    Prepare();
    MakeRuntime();
    if (!AddRendering(error)) return false;
    AddSubsystems();
    return StageAndOpen(error);
}

// Everything from outside is checked before the first frame.
bool GameRun::LoadInputs(std::string& error) {
    const RunOptions& o = m_Plan.options;
    Inputs& in = *m_Inputs;
    try {
        if (!o.inputFile.empty()) in.script = tf::InputScript::Load(o.inputFile);
        if (!o.adsFile.empty()) {
            // Read once: the simulators' configuration and the recording's copy are the same bytes.
            std::string text, why;
            if (!tf::ReadWholeFile(o.adsFile, text, why)) throw tf::SceneError(o.adsFile, "", why);
            in.ads = tf::ParseAdSimConfig(text, o.adsFile);
            if (!o.record.empty()) in.adsDocument = tf::ParseJsonText(text, why).value_or(tf::Json());
        }
        if (!o.adsText.empty()) in.ads = tf::ParseAdSimConfig(o.adsText, o.replay + " (its ads)");
    } catch (const tf::SceneError& e) {
        error = e.what();
        return false;
    }
    if (!o.sceneFile.empty()) {
        in.sceneFile = o.sceneFile;
        in.sceneName = in.sceneFile.stem().string();
        // A listed scene opened by its file keeps its place in the list.
        if (const int index = tf::Scenes::IndexOf(in.sceneName); index >= 0 && SameFile(in.sceneFile, tf::SceneFileFor(in.sceneName)))
            in.sceneIndex = index;
    } else {
        // A list that cannot be read is the fault, not the name looked for in it.
        if (std::string problem = tf::SceneListProblem(); !problem.empty()) {
            error = std::move(problem);
            return false;
        }
        in.sceneName = o.scene.empty() ? tf::Scenes::NameOf(0) : o.scene;
        in.sceneIndex = tf::Scenes::IndexOf(in.sceneName);
        if (in.sceneIndex < 0) {
            error = "--scene: \"" + in.sceneName + "\" is not in the scene list";
            return false;
        }
        in.sceneFile = tf::SceneFileFor(in.sceneName);
    }
    error = DataManagementX::DataEncryption::ValidateSettings();
    return error.empty();
}

void GameRun::Prepare() {
    RunOptions& o = m_Plan.options;
    RunSetup setup;
    setup.seed = o.seed;
    setup.headless = !m_Plan.windowed;
    setup.android = o.android;
    setup.reachability = o.reachability;
    setup.ads = m_Inputs->ads;
    PrepareRun(setup);
    // A recording holds the network as the run found it, and the run keeps to that.
    if (!o.record.empty() && o.reachability.empty()) {
        o.reachability = tf::Application::InternetReachability() == tf::NetworkReachability::NotReachable ? "offline" : "online";
        tf::Application::ForceReachability(o.reachability);
    }
}

void GameRun::MakeRuntime() {
    tf::RuntimeOptions options;
    options.paceFrames = false;  // the host's loop waits between frames, never Step()
    // Headless, the screen stays the plan's whether or not anything is drawn, so that input plays
    // the same with and without captures; a window's render system keeps it to the drawable.
    options.screen = m_Plan.screen;
    switch (m_Plan.clock) {
        case RunPlan::Clock::Recorded:
            options.frameDurations = [replay = m_Plan.replay](long frame) -> std::optional<float> {
                if (frame < 1 || frame > static_cast<long>(replay->frames.size())) return std::nullopt;
                return replay->frames[static_cast<size_t>(frame - 1)].dt;
            };
            break;
        case RunPlan::Clock::Fixed: options.fixedFrameDuration = m_Plan.frameDuration; break;
        case RunPlan::Clock::WallRecorded: options.deterministicOnWallClock = true; break;
        case RunPlan::Clock::Wall: break;
    }
    m_Runtime = std::make_unique<tf::Runtime>(options);
}

bool GameRun::AddRendering(std::string& error) {
    if (!m_Plan.render) return true;
    const RunOptions& o = m_Plan.options;
    const bool windowed = m_Plan.windowed;
    tf::RenderOptions render = m_Plan.window;
    for (const auto& c : o.captures)
        if (c.event == RunOptions::Capture::Event::None) render.captures.push_back({c.file, c.frame});
    auto system = tf::RenderSystem::Create(render, &error);
    if (!system) {
        error = (windowed ? "cannot open the window: " : "--capture: cannot render offscreen: ") + error;
        return false;
    }
    m_Render = system.get();
    system->AddOverlay({[](int w, int h) { tf::PaintUi(w, h); }, [] { tf::ReleaseUiPainter(); }});
    tf::ShowParticlesAsBillboards();
    tf::ShowDebugLines();
    m_Runtime->AddSubsystem(std::move(system));
    m_Captures = std::make_unique<CaptureWatch>(o.captures);
    return true;
}

void GameRun::AddSubsystems() {
    // Shown ads take the touches while they are up whether or not a picture is drawn, so that a
    // run plays the same with and without captures.
    m_AdOverlay = std::make_unique<tf::AdOverlay>();
    m_ToastOverlay = std::make_unique<tf::ToastOverlay>();
    if (m_Inputs->script) m_Runtime->AddSubsystem(std::move(m_Inputs->script));
    if (m_Plan.replay) m_Runtime->AddSubsystem(std::make_unique<ReplayPlayer>(m_Plan.replay));
    if (m_Plan.bot) m_Bot = &m_Runtime->AddSubsystem(std::make_unique<Autoplay>(*m_Plan.bot));
    AddGameSubsystems(*m_Runtime, m_Plan.windowed);
    if (auto desktop = tf::AndroidDesktop::FromCurrent()) {
        desktop->SetClock([] { return tf::Runtime::Exists() ? tf::Time::RealtimeSinceStartup() : 0.0; });
        m_ToastSection = tf::AddDumpSection("toasts", [desktop] {
            tf::Json toasts = tf::Json::array();
            for (const auto& t : desktop->ActiveToasts()) toasts.push_back({{"text", t.text}, {"long", t.isLong}});
            return toasts;
        });
    }
}

// The scene is read and built before the data folder is touched: a refused run leaves no trace.
bool GameRun::StageAndOpen(std::string& error) {
    const RunOptions& o = m_Plan.options;
    const Inputs& in = *m_Inputs;
    std::optional<tf::StagedScene> staged;
    try {
        staged = tf::StageScene(*m_Runtime, *tf::ReadSceneFile(in.sceneFile));
    } catch (const tf::SceneError& e) {
        error = e.what();
        return false;
    }
    m_PrefsOpen = true;
    if (m_Plan.replay) {
        // The recorded preferences, in memory: a replay never touches a data folder.
        tf::Prefs::OpenInMemory();
        for (const auto& [key, value] : m_Plan.replay->run["prefs"].items()) {
            if (value.is_string())
                tf::Prefs::SetString(key, value.get<std::string>());
            else
                tf::Prefs::SetInt(key, value.get<long long>());
        }
    } else {
        tf::Prefs::Open(m_Plan.dataDir);
    }
    if (!o.record.empty()) {
        m_Recorder = std::make_unique<Recorder>(o.record);
        if (!m_Recorder->Start(DescribeRun(o, *o.seed, tf::Screen::Width(), tf::Screen::Height(), in.adsDocument), error)) {
            error = "--record: " + error;
            return false;
        }
    }
    if (m_Log && !m_Log->Open(error)) {
        error = "--log-json: " + error;
        return false;
    }
    m_Runtime->ActivateStaged(std::move(*staged), in.sceneName, in.sceneIndex, in.sceneFile);
    m_Started = true;
    return true;
}

bool GameRun::Step() {
    if (!m_Started || m_Over || m_ExitCode) return false;
    m_Runtime->Frame();
    ++m_Frames;
    if (m_Digest) tf::Log::Info(m_Digest->Line(*m_Runtime));
    if (g_Terminate) tf::Application::Quit();  // SIGTERM quits as the window's close does
    if (m_Captures) m_Captures->AfterFrame(*m_Runtime, *m_Render);
    m_Over = Over();
    return !m_Over;
}

bool GameRun::Over() const {
    if (tf::Application::IsQuitting()) return true;
    if (m_Plan.stopWhenBotDone && m_Bot && (m_Bot->Finished() || m_Bot->GaveUp())) return true;
    const RunOptions& o = m_Plan.options;
    if (o.seconds && tf::Time::TimeScale() == 0 && m_Frames >= 1000000) return true;  // a paused game never reaches S
    if (!m_Plan.bounded) return false;
    return o.seconds ? tf::Time::Now() + 1e-9 >= *o.seconds : m_Frames >= m_Plan.frames;
}

// The outputs that need the live run: the recording, the window's place, the dump.
std::vector<std::string> GameRun::WriteOutputs() {
    std::vector<std::string> failures;
    std::string error;
    if (m_Recorder && !m_Recorder->Finish(error)) failures.push_back("--record: " + error);
    if (m_Render && m_Plan.windowed && !m_Plan.replay)
        if (const auto placement = m_Render->Placement()) SaveWindowPlacement(m_Plan.dataDir, *placement);
    if (const std::string& dump = m_Plan.options.dump; !dump.empty())
        if (!tf::WriteWholeFile(dump, tf::DumpJson(tf::DumpState(*m_Runtime), 2) + '\n', error)) failures.push_back("--dump: " + error);
    return failures;
}

int GameRun::Finish() {
    if (m_ExitCode) return *m_ExitCode;
    std::vector<std::string> failures;
    bool botFailed = false;
    if (m_Started) {
        failures = WriteOutputs();
        botFailed = m_Plan.stopWhenBotDone && m_Bot && m_Bot->GaveUp();
    }
    if (m_Runtime) m_Runtime->Shutdown();
    if (m_Started && m_Render) {
        const int failed = m_Render->FailedCaptures() + (m_Captures ? m_Captures->Unfired() : 0);
        if (failed > 0)
            failures.push_back("--capture: " + std::to_string(failed) + " of " + std::to_string(m_Plan.options.captures.size()) +
                               " captures not written (see the log)");
    }
    if (m_PrefsOpen) tf::Prefs::Close();  // its lines belong in the log too
    if (std::string error; m_Started && m_Log && !m_Log->Commit(error)) failures.push_back("--log-json: " + error);
    for (const auto& f : failures) std::fprintf(stderr, "tidefang: %s\n", f.c_str());
    m_ExitCode = !m_Started ? 2 : botFailed || !failures.empty() ? 1 : 0;
    // What the run held goes in the reverse order of its making.
    m_Recorder.reset();
    m_Captures.reset();
    m_Bot = nullptr;
    m_Render = nullptr;
    m_Runtime.reset();
    m_ToastOverlay.reset();
    m_AdOverlay.reset();
    if (m_ToastSection) tf::RemoveDumpSection(m_ToastSection);
    m_ToastSection = 0;
    m_Log.reset();
    m_Digest.reset();
    return *m_ExitCode;
}

}  // namespace tidefang
