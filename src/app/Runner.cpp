#include "app/Runner.h"

#include <csignal>
#include <random>
#include <cstdio>
#include <optional>
#include <iostream>
#include <memory>

#include "foundation/DataEncryption.h"
#include "app/Recording.h"
#include "app/WindowState.h"
#include "app/Autoplay.h"
#include "app/register/GameRegistration.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/android/ToastOverlay.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSimConfig.h"
#include "platform/ads/AdsSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleBillboards.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/DebugLines.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/timeline/CutscenePlayer.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"
#include "platform/hud/HudMarker.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Dump.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace tidefang {

void RegisterAllComponents() {
    tf::ComponentRegistry& registry = tf::ComponentRegistry::Instance();
    tf::AudioSystem::RegisterComponents(registry);
    tf::RegisterPhysicsComponents(registry);
    tf::RegisterAnimComponents(registry);
    tf::RegisterFxComponents(registry);
    tf::RegisterTimelineComponents(registry);
    tf::RegisterNavComponents(registry);
    tf::RegisterRenderComponents(registry);
    tf::RegisterUiComponents(registry);
    tf::RegisterHudComponents(registry);
    RegisterGameComponents(registry);
}

namespace {

volatile std::sig_atomic_t g_Terminate = 0;

// SIGTERM (a session ending, `kill`) asks for a normal quit: hooks run and the store is saved.
void InstallTerminationHandler() {
    g_Terminate = 0;
    struct sigaction action {};
    action.sa_handler = [](int) { g_Terminate = 1; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tidefang: %s\n", message.c_str());
    return 2;
}

// Writes every log line as one JSON object per line, whatever the console switch says. Lines are
// kept in memory until Open(), which comes only once the inputs are known good, and the file
// replaces an earlier one only when the run wrote all of it.
class JsonLog {
public:
    void Start(const std::string& path) {
        m_File.emplace(path);
        m_Sink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            tf::Json line{{"frame", r.frame}, {"level", tf::ToString(r.level)}, {"message", r.message}};
            if (!r.context.empty()) line["context"] = r.context;
            const std::string text = tf::DumpJson(line) + '\n';
            if (m_File->IsOpen())
                m_File->Write(text);
            else
                m_Held += text;
        });
    }
    bool Open(std::string& error) {
        if (!m_File) return true;
        if (!m_File->Open(error)) return false;
        m_File->Write(m_Held);
        m_Held.clear();
        return true;
    }
    bool Commit(std::string& error) {
        Stop();
        return !m_File || m_File->Commit(error);
    }
    ~JsonLog() { Stop(); }

private:
    void Stop() {
        if (m_Sink) tf::Log::RemoveSink(m_Sink);
        m_Sink = 0;
    }
    std::optional<tf::OutputFile> m_File;
    std::string m_Held;
    int m_Sink = 0;
};

}  // namespace

int RunArguments(const std::vector<std::string>& args) {
    try {
        return Run(ParseCommandLine(args));
    } catch (const UsageError& e) {
        return Fail(e.what());
    }
}

int Run(const RunOptions& options) {
    InstallTerminationHandler();
    RunOptions o = options;
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tidefang %s\n", tf::Application::ProjectVersion().c_str());
        return 0;
    }
    // A replay is the recorded run again: its options come from the recording.
    std::shared_ptr<const Recording> replay;
    if (!o.replay.empty()) {
        try {
            auto recording = std::make_shared<Recording>(LoadRecording(o.replay));
            ApplyRecording(*recording, o);
            replay = std::move(recording);
        } catch (const UsageError& e) {
            return Fail(e.what());
        }
    }
    const bool windowed = !o.headless;
    const std::filesystem::path dataDir = o.dataDir.empty() ? tf::Prefs::DefaultDataDir() : std::filesystem::path(o.dataDir);

    // Outputs are only looked at here; they are written when the run has something to write.
    for (const auto& [option, file] :
         {std::pair<std::string, std::string>{"--dump", o.dump}, {"--log-json", o.logJson}, {"--record", o.record}})
        if (!file.empty())
            if (const std::string why = tf::CheckWritable(file); !why.empty())
                return Fail(option + ": cannot write " + file + " (" + why + ")");

    if (!o.assetsDir.empty()) tf::Settings::SetAssetsDir(o.assetsDir);
    tf::Application::ResetForRun();
    tf::Application::SetHeadless(!windowed);
    if (!o.reachability.empty()) tf::Application::ForceReachability(o.reachability);
    // A recording needs the seed the run used, so a run without one still picks one it can name.
    // Fixed-step runs (headless, or --dt) default to seed 0, so that the same command gives the same
    // run; a recording needs the seed its run used, so one on the wall clock picks one it can name.
    if (!o.seed && (!windowed || o.dt)) o.seed = 0;
    if (!o.record.empty() && !o.seed) o.seed = std::random_device{}();
    if (o.seed) tf::Random::Seed(*o.seed);
    if (o.deviceSdk) tf::Settings::Override("device", "sdk", std::to_string(*o.deviceSdk));
    if (!o.deviceModel.empty()) tf::Settings::Override("device", "model", tf::DumpJson(tf::Json(o.deviceModel)));

    JsonLog jsonLog;
    if (!o.logJson.empty()) jsonLog.Start(o.logJson);

    // Everything from outside is checked before the first frame.
    std::unique_ptr<tf::InputScript> script;
    std::filesystem::path sceneFile;
    std::string sceneName;
    int sceneIndex = -1;
    std::optional<tf::AdSimConfig> ads;
    tf::Json adsDocument;  // for a recording
    try {
        if (!o.inputFile.empty()) script = tf::InputScript::Load(o.inputFile);
        if (!o.adsFile.empty()) ads = tf::LoadAdSimConfig(o.adsFile);
        if (!o.adsText.empty()) ads = tf::ParseAdSimConfig(o.adsText, o.replay + " (its ads)");
    } catch (const tf::SceneError& e) {
        return Fail(e.what());
    }
    if (!o.record.empty() && !o.adsFile.empty()) {
        std::string text, error;
        if (tf::ReadWholeFile(o.adsFile, text, error)) adsDocument = tf::ParseJsonText(text, error).value_or(tf::Json());
    }
    if (!o.sceneFile.empty()) {
        sceneFile = o.sceneFile;
        sceneName = sceneFile.stem().string();
        // A listed scene opened by its file keeps its place in the list, so reloads find it.
        std::error_code ec;
        if (const int index = tf::Scenes::IndexOf(sceneName);
            index >= 0 && std::filesystem::equivalent(sceneFile, tf::SceneFileFor(sceneName), ec))
            sceneIndex = index;
    } else {
        sceneName = o.scene.empty() ? tf::Scenes::NameOf(0) : o.scene;
        sceneIndex = tf::Scenes::IndexOf(sceneName);
        if (sceneIndex < 0) return Fail("--scene: \"" + sceneName + "\" is not in the scene list");
        sceneFile = tf::SceneFileFor(sceneName);
    }

    if (const std::string bad = DataManagementX::DataEncryption::ValidateSettings(); !bad.empty()) return Fail(bad);

    // Headless runs behave as off Android unless asked; a window emulates the framework.
    if (o.android.empty()) o.android = windowed ? "desktop" : "none";
    tf::AndroidBridge::Select(o.android);
    // A recording holds the network as the run found it, and the run keeps to that.
    if (!o.record.empty() && o.reachability.empty()) {
        o.reachability = tf::Application::InternetReachability() == tf::NetworkReachability::NotReachable ? "offline" : "online";
        tf::Application::ForceReachability(o.reachability);
    }

    tf::InstallAdSimulators(ads.value_or(tf::AdSimConfig{}));

    RegisterAllComponents();
    tf::Input::Reset();
    struct PrefsGuard {
        ~PrefsGuard() { tf::Prefs::Close(); }  // quitting saves the store, on every way out
    } prefsGuard;
    int toastSection = 0;
    struct SectionGuard {
        int& id;
        ~SectionGuard() {
            if (id) tf::RemoveDumpSection(id);
        }
    } sectionGuard{toastSection};
    std::unique_ptr<tf::AdOverlay> adOverlay;  // shown ads, drawn where there is a picture
    std::unique_ptr<tf::ToastOverlay> toastOverlay;  // the desktop emulation's toasts, over the ads
    tf::RuntimeOptions runtimeOptions;
    // Headless runs are deterministic; a window runs on the wall clock unless --dt fixes it. A
    // replay takes every frame's duration from its recording, and a recording in a window keeps
    // everything but the frame durations fixed by the frames, so that the durations suffice.
    if (replay) {
        runtimeOptions.frameDurations = [replay](long frame) -> std::optional<float> {
            if (frame < 1 || frame > static_cast<long>(replay->frames.size())) return std::nullopt;
            return replay->frames[static_cast<size_t>(frame - 1)].dt;
        };
    } else if (o.dt || !windowed) {
        runtimeOptions.fixedFrameDuration = o.dt.value_or(1.0f / 60.0f);
    } else if (!o.record.empty()) {
        runtimeOptions.deterministicOnWallClock = true;
    }
    tf::Runtime runtime(runtimeOptions);
    tf::RenderSystem* renderSystem = nullptr;
    if (windowed || !o.captures.empty()) {
        tf::RenderOptions render = tf::RenderOptions::FromSettings();
        render.headless = !windowed;
        if (o.windowWidth) render.width = *o.windowWidth;
        if (o.windowHeight) render.height = *o.windowHeight;
        if (!o.glApi.empty()) render.api = o.glApi;
        if (windowed && !replay) {
            if (const auto placement = LoadWindowPlacement(dataDir)) {
                render.x = placement->x;
                render.y = placement->y;
                if (!o.windowWidth) render.width = placement->width;
                if (!o.windowHeight) render.height = placement->height;
                render.fullscreen = placement->fullscreen;
            }
        }
        for (const auto& c : o.captures) render.captures.push_back({c.file, c.frame});
        std::string error;
        auto system = tf::RenderSystem::Create(render, &error);
        if (!system) return Fail((windowed ? "cannot open the window: " : "--capture: cannot render offscreen: ") + error);
        renderSystem = system.get();
        system->AddOverlay({[](int w, int h) { tf::PaintUi(w, h); }, [] { tf::ReleaseUiPainter(); }});
        tf::ShowParticlesAsBillboards();
        tf::ShowDebugLines();
        runtime.AddSubsystem(std::move(system));
        adOverlay = std::make_unique<tf::AdOverlay>();
        toastOverlay = std::make_unique<tf::ToastOverlay>();
    }
    if (script) runtime.AddSubsystem(std::move(script));
    if (replay) runtime.AddSubsystem(std::make_unique<ReplayPlayer>(replay));
    Autoplay* bot = nullptr;
    if (o.autoplay) {
        // Headless, the bot races through (intros skipped) and gives up on a level it cannot clear;
        // in a window it is an attract mode that watches every intro and plays on.
        AutoplaySettings play;
        play.skipIntros = !windowed;
        play.giveUpSeconds = windowed ? 0 : 300;
        play.panelFrames = windowed ? 90 : 6;  // long enough to read a panel on screen
        bot = &runtime.AddSubsystem(std::make_unique<Autoplay>(play));
    }
    runtime.AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
    tf::AudioEngineSettings audio;
    // Headless runs keep every source's state silently; a window plays through the sound card.
    audio.device = windowed ? tf::AudioDevice::Default : tf::AudioDevice::Null;
    runtime.AddSubsystem(std::make_unique<tf::AudioSystem>(audio));
    tf::AdsSystem::Of(runtime);  // the ads appear in every dump
    if (auto desktop = tf::AndroidDesktop::FromCurrent()) {
        desktop->SetClock([] { return tf::Runtime::Exists() ? tf::Time::RealtimeSinceStartup() : 0.0; });
        toastSection = tf::AddDumpSection("toasts", [desktop] {
            tf::Json toasts = tf::Json::array();
            for (const auto& t : desktop->ActiveToasts()) toasts.push_back({{"text", t.text}, {"long", t.isLong}});
            return toasts;
        });
    }
    // The scene is read and built before the data folder is touched: a refused run leaves no trace.
    std::shared_ptr<const tf::SceneDocument> document;
    std::optional<tf::StagedScene> staged;
    try {
        document = tf::ReadSceneFile(sceneFile);
        staged = tf::StageScene(runtime, *document);
    } catch (const tf::SceneError& e) {
        return Fail(e.what());
    }
    if (replay) {
        // The recorded preferences, in memory: a replay never touches a data folder.
        tf::Prefs::OpenInMemory();
        for (const auto& [key, value] : replay->run["prefs"].items()) {
            if (value.is_string())
                tf::Prefs::SetString(key, value.get<std::string>());
            else
                tf::Prefs::SetInt(key, value.get<long long>());
        }
    } else {
        tf::Prefs::Open(dataDir);
    }
    std::optional<Recorder> recorder;
    if (!o.record.empty()) {
        recorder.emplace(o.record);
        if (std::string error; !recorder->Start(DescribeRun(o, *o.seed, tf::Screen::Width(), tf::Screen::Height(), adsDocument), error))
            return Fail("--record: " + error);
    }
    runtime.ActivateStaged(std::move(*staged), sceneName, sceneIndex, sceneFile);

    std::vector<std::string> failures;  // outputs that could not be written
    if (std::string error; !jsonLog.Open(error)) {
        std::fprintf(stderr, "tidefang: --log-json: %s\n", error.c_str());
        return 1;
    }

    // A window runs until it is closed; headless runs stop after 600 frames unless told otherwise,
    // or, with the bot, when it is through the mode or gives up.
    const bool headlessBot = bot && !windowed;
    const bool bounded = (!windowed && !headlessBot) || o.frames || o.seconds;
    const long frames = o.frames.value_or(o.seconds ? 0 : 600);
    for (long frame = 0;; ++frame) {
        if (bounded && (o.seconds ? tf::Time::Now() + 1e-9 >= *o.seconds : frame >= frames)) break;
        if (o.seconds && tf::Time::TimeScale() == 0 && frame >= 1000000) break;  // a paused game never reaches S
        runtime.Frame();
        if (g_Terminate) tf::Application::Quit();  // SIGTERM quits as the window's close does
        if (tf::Application::IsQuitting()) break;
        if (headlessBot && (bot->Finished() || bot->GaveUp())) break;
    }
    if (recorder)
        if (std::string error; !recorder->Finish(error)) failures.push_back("--record: " + error);
    if (renderSystem && windowed && !replay)
        if (const auto placement = renderSystem->Placement())
            SaveWindowPlacement(dataDir, *placement);
    if (!o.dump.empty()) {
        if (std::string error; !tf::WriteWholeFile(o.dump, tf::DumpJson(tf::DumpState(runtime), 2) + '\n', error))
            failures.push_back("--dump: " + error);
    }
    const bool botFailed = headlessBot && bot->GaveUp();
    runtime.Shutdown();
    if (renderSystem && renderSystem->FailedCaptures() > 0)
        failures.push_back("--capture: " + std::to_string(renderSystem->FailedCaptures()) + " of " +
                           std::to_string(o.captures.size()) + " captures not written (see the log)");
    tf::Prefs::Close();  // its lines belong in the log too
    if (std::string error; !jsonLog.Commit(error)) failures.push_back("--log-json: " + error);
    for (const auto& f : failures) std::fprintf(stderr, "tidefang: %s\n", f.c_str());
    return botFailed || !failures.empty() ? 1 : 0;
}

}  // namespace tidefang
