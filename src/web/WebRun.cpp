/*
 * Runs the game in a browser page one frame at a time. Setting up turns the options into
 * process-wide settings, a runtime with its subsystems and a staged scene, and activates that
 * scene last, once the store and the optional recorder are ready. A step then runs one runtime
 * frame and tells the host whether to go on. Finishing writes the recording and the dump while the
 * runtime is still alive, then shuts it down and closes the store. The settings, random seed,
 * input and store are reached through static calls, so two runs at once would share them.
 */
#include "web/WebRun.h"

#include <cstdio>
#include <optional>
#include <random>

#include "app/Autoplay.h"
#include "app/Recording.h"
#include "app/Runner.h"
#include "foundation/DataEncryption.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSimConfig.h"
#include "platform/ads/AdsSystem.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/android/ToastOverlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleBillboards.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/nav/DebugLines.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Dump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UiSystem.h"

namespace tidefang::web {

struct WebRun::State {
    RunOptions options;
    // Shared by this struct, the frame-duration callback and the ReplayPlayer, so the recorded
    // frames live as long as the last of them.
    std::shared_ptr<const Recording> replay;
    // The overlays outlive the runtime, as in the command line's run.
    std::unique_ptr<tf::AdOverlay> adOverlay;
    std::unique_ptr<tf::ToastOverlay> toastOverlay;
    std::unique_ptr<tf::Runtime> runtime;
    std::optional<Recorder> recorder;
    // Borrowed: the runtime owns the bot as a subsystem. Null without autoplay, and not to be used
    // once the runtime is gone.
    Autoplay* bot = nullptr;
    // 0 means that no dump section was added, so Finish has none to remove.
    int toastSection = 0;
    long frames = 0;
    bool finished = false;
};

// Works on its own copy of the options, because a replay and the seed rules change them. The order
// matters: options are settled first, then the process-wide state, the runtime, the staged scene,
// the store, the recorder and finally activation.
std::unique_ptr<WebRun> WebRun::Start(const RunOptions& options, std::string& error) {
    auto run = std::unique_ptr<WebRun>(new WebRun);
    run->m_State = std::make_unique<State>();
    State& s = *run->m_State;
    s.options = options;
    RunOptions& o = s.options;
    // The recording is applied before the options are used below, so that what it puts into them
    // governs the rest of the set-up.
    if (!o.replay.empty()) {
        try {
            auto recording = std::make_shared<Recording>(LoadRecording(o.replay));
            ApplyRecording(*recording, o);
            s.replay = std::move(recording);
        } catch (const UsageError& e) {
            error = e.what();
            return nullptr;
        }
    }
    if (!o.assetsDir.empty()) tf::Settings::SetAssetsDir(o.assetsDir);
    tf::Application::ResetForRun();
    tf::Application::SetHeadless(false);
    if (!o.reachability.empty()) tf::Application::ForceReachability(o.reachability);
    // A fixed step without a seed gets seed 0 and so repeats. A recording on the wall clock draws
    // a random seed instead, which is kept in the options so that it can be written into the
    // recording. With neither, the generator is not seeded here.
    if (!o.seed && o.dt) o.seed = 0;
    if (!o.record.empty() && !o.seed) o.seed = std::random_device{}();
    if (o.seed) tf::Random::Seed(*o.seed);

    std::unique_ptr<tf::InputScript> script;
    std::optional<tf::AdSimConfig> ads;
    try {
        if (!o.inputFile.empty()) script = tf::InputScript::Load(o.inputFile);
        if (!o.adsFile.empty()) ads = tf::LoadAdSimConfig(o.adsFile);
        // Parsed after the file, so ad behaviour given as text replaces what --ads loaded.
        if (!o.adsText.empty()) ads = tf::ParseAdSimConfig(o.adsText, "the replay's ads");
    } catch (const tf::SceneError& e) {
        error = e.what();
        return nullptr;
    }
    const std::string sceneName = o.scene.empty() ? tf::Scenes::NameOf(0) : o.scene;
    const int sceneIndex = tf::Scenes::IndexOf(sceneName);
    if (sceneIndex < 0) {
        error = "scene: \"" + sceneName + "\" is not in the scene list";
        return nullptr;
    }
    const std::filesystem::path sceneFile = tf::SceneFileFor(sceneName);
    if (const std::string bad = DataManagementX::DataEncryption::ValidateSettings(); !bad.empty()) {
        error = bad;
        return nullptr;
    }
    tf::AndroidBridge::Select(o.android.empty() ? "desktop" : o.android);
    tf::InstallAdSimulators(ads.value_or(tf::AdSimConfig{}));
    RegisterAllComponents();
    tf::Input::Reset();

    tf::RuntimeOptions runtimeOptions;
    if (s.replay) {
        // Frames count from 1 and the vector from 0: frame 1 reads frames[0]. For a recording of
        // 300 frames, frame 301 has no recorded duration and gives nullopt.
        runtimeOptions.frameDurations = [replay = s.replay](long frame) -> std::optional<float> {
            if (frame < 1 || frame > static_cast<long>(replay->frames.size())) return std::nullopt;
            return replay->frames[static_cast<size_t>(frame - 1)].dt;
        };
    } else if (o.dt) {
        runtimeOptions.fixedFrameDuration = *o.dt;
    } else if (!o.record.empty()) {
        runtimeOptions.deterministicOnWallClock = true;
    }
    s.runtime = std::make_unique<tf::Runtime>(runtimeOptions);
    tf::Runtime& runtime = *s.runtime;

    tf::RenderOptions render = tf::RenderOptions::FromSettings();
    render.headless = false;
    render.api = "gles";  // WebGL 2
    if (o.windowWidth) render.width = *o.windowWidth;
    if (o.windowHeight) render.height = *o.windowHeight;
    auto system = tf::RenderSystem::Create(render, &error);
    if (!system) {
        error = "cannot start WebGL 2: " + error;
        return nullptr;
    }
    system->AddOverlay({[](int w, int h) { tf::PaintUi(w, h); }, [] { tf::ReleaseUiPainter(); }});
    tf::ShowParticlesAsBillboards();
    tf::ShowDebugLines();
    runtime.AddSubsystem(std::move(system));
    s.adOverlay = std::make_unique<tf::AdOverlay>();
    s.toastOverlay = std::make_unique<tf::ToastOverlay>();
    if (script) runtime.AddSubsystem(std::move(script));
    if (s.replay) runtime.AddSubsystem(std::make_unique<ReplayPlayer>(s.replay));
    if (o.autoplay) {
        // As in a window on the desktop: an attract mode that watches every intro and plays on,
        // unless a fixed step asks for the headless bot's pace.
        AutoplaySettings play;
        // With a fixed step the bot skips intros, gives up after 300 seconds and uses 6 panel
        // frames; on the wall clock these are false, 0 and 90.
        play.skipIntros = o.dt.has_value();
        play.giveUpSeconds = o.dt ? 300 : 0;
        play.panelFrames = o.dt ? 6 : 90;
        s.bot = &runtime.AddSubsystem(std::make_unique<Autoplay>(play));
    }
    runtime.AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
    tf::AudioEngineSettings audio;
    audio.device = tf::AudioDevice::Default;
    runtime.AddSubsystem(std::make_unique<tf::AudioSystem>(audio));
    tf::AdsSystem::Of(runtime);
    if (auto desktop = tf::AndroidDesktop::FromCurrent()) {
        // The check for a runtime lets the clock be asked when none exists; it then reads 0.
        desktop->SetClock([] { return tf::Runtime::Exists() ? tf::Time::RealtimeSinceStartup() : 0.0; });
        s.toastSection = tf::AddDumpSection("toasts", [desktop] {
            tf::Json toasts = tf::Json::array();
            for (const auto& t : desktop->ActiveToasts()) toasts.push_back({{"text", t.text}, {"long", t.isLong}});
            return toasts;
        });
    }
    // The scene is read and staged before the store is opened, so a scene error returns before the
    // player's data is opened or a recording is started.
    std::shared_ptr<const tf::SceneDocument> document;
    std::optional<tf::StagedScene> staged;
    try {
        document = tf::ReadSceneFile(sceneFile);
        staged = tf::StageScene(runtime, *document);
    } catch (const tf::SceneError& e) {
        error = e.what();
        return nullptr;
    }
    // A replay starts from the preferences saved in its recording, held in memory, so it depends
    // on no data folder. Strings stay strings and other values are read as integers.
    if (s.replay) {
        tf::Prefs::OpenInMemory();
        for (const auto& [key, value] : s.replay->run["prefs"].items()) {
            if (value.is_string())
                tf::Prefs::SetString(key, value.get<std::string>());
            else
                tf::Prefs::SetInt(key, value.get<long long>());
        }
    } else {
        tf::Prefs::Open(o.dataDir);
    }
    if (!o.record.empty()) {
        s.recorder.emplace(o.record);
        // The seed is set here: a run with --record and no seed was given one above.
        if (!s.recorder->Start(DescribeRun(o, *o.seed, tf::Screen::Width(), tf::Screen::Height(), tf::Json()), error)) {
            error = "record: " + error;
            return nullptr;
        }
    }
    // Moves the staged scene out, so `staged` must not be used after this.
    runtime.ActivateStaged(std::move(*staged), sceneName, sceneIndex, sceneFile);
    return run;
}

WebRun::~WebRun() {
    if (m_State && !m_State->finished) Finish();
}

tf::Runtime& WebRun::Runtime() { return *m_State->runtime; }

// The limit is tested before the frame. With --frames 5, five calls run a frame and return true if
// nothing else ends the run, and the sixth returns false without running one.
bool WebRun::Step() {
    State& s = *m_State;
    if (s.finished) return false;
    if (s.options.frames && s.frames >= *s.options.frames) return false;
    s.runtime->Frame();
    ++s.frames;
    if (tf::Application::IsQuitting()) return false;
    // The bot ends the run only under a fixed step; on the wall clock it plays on until something
    // else stops it.
    if (s.bot && s.options.dt && (s.bot->Finished() || s.bot->GaveUp())) return false;
    return true;
}

// Works once: a later call returns 0, whatever the first returned. A failed recording does not
// stop the dump from being tried, and either failure makes the code 1.
int WebRun::Finish() {
    State& s = *m_State;
    if (s.finished) return 0;
    s.finished = true;
    int code = 0;
    if (s.recorder)
        if (std::string error; !s.recorder->Finish(error)) {
            std::fprintf(stderr, "tidefang: record: %s\n", error.c_str());
            code = 1;
        }
    if (!s.options.dump.empty())
        if (std::string error; !tf::WriteWholeFile(s.options.dump, tf::DumpJson(tf::DumpState(*s.runtime), 2) + '\n', error)) {
            std::fprintf(stderr, "tidefang: dump: %s\n", error.c_str());
            code = 1;
        }
    // Read before the shutdown because the bot belongs to the runtime. A bot that gave up under a
    // fixed step makes the exit code 1 even when the outputs were written.
    const bool botFailed = s.bot && s.options.dt && s.bot->GaveUp();
    s.runtime->Shutdown();
    // Removed only after the dump above, which may still need the toasts section.
    if (s.toastSection) tf::RemoveDumpSection(s.toastSection);
    tf::Prefs::Close();
    return botFailed ? 1 : code;
}

}  // namespace tidefang::web
