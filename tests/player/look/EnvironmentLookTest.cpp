// The sea's two looks and the camera's surface detection, without drawing.

#include <gtest/gtest.h>

#include <string>

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/CameraSurfaceDetection.h"
#include "player/EnvironmentHandler.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Two looks that differ in every setting, planes for both, a camera at `cameraY` and the music.
std::string LookScene(float cameraY, bool playSound = true) {
    // WaterLook is the look expected above the surface and SurfaceLook the one below it, whatever
    // the names suggest. The object "base" puts the surface at y = 2. Both planes start active, so
    // applying a look has to switch one of them off.
    return R"({"objects": [
      {"id": "audio", "components": [{"type": "AudioManager"}]},
      {"id": "clips", "prefab": "AudioClipSources"},
      {"id": "base", "position": [0, 2, 0]},
      {"id": "above", "active": true}, {"id": "below", "active": true},
      {"id": "env", "components": [{"type": "EnvironmentHandler", "WaterBase": "@base.Transform",
        "WaterLook": {"UseFog": false, "UseGradient": false, "WaterPlane": "@above", "FogColor": [0.7, 0.8, 0.9],
                      "CameraColor": [0.3, 0.5, 0.8], "CameraFlag": "sky", "FogDensity": 0.003},
        "SurfaceLook": {"UseFog": true, "UseGradient": true, "WaterPlane": "@below", "FogColor": [0.05, 0.3, 0.4],
                        "CameraColor": [0.05, 0.3, 0.4], "CameraFlag": "solidColor", "FogDensity": 0.04,
                        "SkyColor": [0.5, 0.8, 0.85], "EquatorColor": [0.2, 0.45, 0.5], "GroundColor": [0.1, 0.2, 0.2]}}]},
      {"id": "cam", "position": [0, )" +
           std::to_string(cameraY) + R"(, 0], "components": [{"type": "Camera"},
        {"type": "CameraSurfaceDetection", "m_PlaySound": )" +
           (playSound ? "true" : "false") + R"(}]}]})";
}

// Tests load LookScene, move the camera across y = 2, run a frame for the detector to notice, and
// let ExpectLook compare everything a look touches. Render settings, preferences and the music
// switch are global and outlive a runtime, so they are set on the way in and put back on the way
// out.
class Look : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RenderSettings::ResetGlobal();
        // Keeps the preferences in memory, so stored settings neither affect the tests nor get
        // changed by them.
        tf::Prefs::OpenInMemory();
        AudioManager::IsMusicOn = true;
        auto& r = tf::ComponentRegistry::Instance();
        tf::RegisterRenderComponents(r);
        tf::AudioSystem::RegisterComponents(r);
        r.Register<AudioManager>();
        r.Register<AudioClipSources>();
        // All registrations have to be done before a test calls LoadScene, which creates these
        // types by name.
        RegisterLookComponents(r);
    }
    void TearDown() override {
        // The runtime goes first, so that its components are taken down while the preferences are
        // still open.
        RuntimeFixture::TearDown();
        tf::Prefs::Close();
        tf::RenderSettings::ResetGlobal();
        AudioManager::IsMusicOn = true;
    }
    tf::SceneObject& Obj(const char* id) { return *runtime->FindById(id); }
    CameraSurfaceDetection& Detector() { return *Obj("cam").GetComponent<CameraSurfaceDetection>(); }
    tf::Camera& Cam() { return *Obj("cam").GetComponent<tf::Camera>(); }
    EnvironmentHandler& Env() { return *Obj("env").GetComponent<EnvironmentHandler>(); }
    // Only moves the transform; the look follows when the next frame runs.
    void MoveCamera(float y) { Obj("cam").GetTransform().SetPosition({0, y, 0}); }
    /// The clip the music source plays, or null.
    tf::AudioClipPtr Music() {
        // Needs a loaded scene with an AudioManager, as the instance is used without a null check.
        auto& source = *AudioManager::Instance()->music_source;
        return source.IsPlaying() ? source.Clip() : nullptr;
    }
    tf::AudioClipPtr AboveLoop() { return AudioClipSources::Instance->AboveWaterLoop; }
    tf::AudioClipPtr UnderLoop() { return AudioClipSources::Instance->UnderWaterLoop; }
    // Checks the detector, the handler, both planes, the camera, the global settings and the music
    // against one flag, so a half-applied look fails. For `above` false that means fog on with
    // density 0.04, a solid clear colour, gradient ambient and the underwater loop.
    void ExpectLook(bool above) {
        const auto& env = tf::RenderSettings::Global();
        EXPECT_EQ(Detector().IsAboveWater, above);
        EXPECT_EQ(Env().IsOnSurface, above);
        EXPECT_EQ(Obj("above").ActiveSelf(), above);
        EXPECT_EQ(Obj("below").ActiveSelf(), !above);
        EXPECT_EQ(env.fog, !above);
        EXPECT_EQ(Cam().clearMode, above ? tf::CameraClearMode::Sky : tf::CameraClearMode::SolidColor);
        EXPECT_FLOAT_EQ(env.fogDensity, above ? 0.003f : 0.04f);
        EXPECT_EQ(env.ambientMode, above ? tf::AmbientMode::Sky : tf::AmbientMode::Gradient);
        EXPECT_EQ(Music(), above ? AboveLoop() : UnderLoop());
    }
};

TEST_F(Look, TheStartingSideIsAppliedBeforeTheFirstFrameWithTheSurfaceCountingAsAbove) {
    struct Case {
        float y;
        bool above;
    };
    // The surface is at 2: a camera exactly there counts as above, one at 1.99 as below. Every
    // case loads its own scene, so the starting side is what gets applied and not a crossing.
    for (const Case c : {Case{5, true}, Case{2, true}, Case{1.99f, false}, Case{-10, false}}) {
        SCOPED_TRACE("camera at " + std::to_string(c.y));
        LoadScene(LookScene(c.y));
        Frames(1);
        ExpectLook(c.above);
    }
}

TEST_F(Look, EachCrossingSwitchesLookAndMusicOnceAndNothingHappensInBetween) {
    LoadScene(LookScene(5));
    Frames(1);
    ExpectLook(true);
    // From 5 the camera crosses three times: down at 1.5, up at 2.0 and down at 1.9. The other
    // moves stay on their side, among them the first 2.0, which is reached from above.
    const auto path = std::vector<float>{3, 2.0f, 1.5f, 1.0f, 2.0f, 2.5f, 1.9f, -4};
    for (const float y : path) {
        SCOPED_TRACE("camera moved to " + std::to_string(y));
        // Read before the move, since the frame below may change it.
        const bool wasAbove = Detector().IsAboveWater;
        // Marks that only a new application of a look or a new music request would undo.
        tf::RenderSettings::Global().fogColor = {1, 0, 1, 1};
        AudioManager::Instance()->StopMusic();
        MoveCamera(y);
        Frames(1);
        // The same rule the detector is held to, with the surface itself on the upper side.
        const bool above = y >= 2;
        if (above == wasAbove) {
            EXPECT_EQ(tf::RenderSettings::Global().fogColor, (tf::Color{1, 0, 1, 1})) << "no look applied without a crossing";
            EXPECT_EQ(Music(), nullptr) << "no music request without a crossing";
            EXPECT_EQ(Detector().IsAboveWater, above);
        } else {
            ExpectLook(above);
        }
    }
}

TEST_F(Look, ALookWithoutTheGradientKeepsThePreviousAmbientColours) {
    // Starts below, so the look with the gradient is the one that fills in the ambient colours.
    LoadScene(LookScene(-3));
    Frames(1);
    // A copy, not a reference, so it still holds the old colour after the settings change.
    const tf::Color sky = tf::RenderSettings::Global().ambientSkyColor;
    EXPECT_EQ(sky, (tf::Color{0.5f, 0.8f, 0.85f, 1}));
    MoveCamera(3);
    Frames(1);
    const auto& env = tf::RenderSettings::Global();
    EXPECT_EQ(env.ambientMode, tf::AmbientMode::Sky);
    // The mode has changed, but all three colours are still those of SurfaceLook, because a look
    // with UseGradient off leaves them alone.
    EXPECT_EQ(env.ambientSkyColor, sky);
    EXPECT_EQ(env.ambientEquatorColor, (tf::Color{0.2f, 0.45f, 0.5f, 1}));
    EXPECT_EQ(env.ambientGroundColor, (tf::Color{0.1f, 0.2f, 0.2f, 1}));
}

TEST_F(Look, WithoutSoundOrWithTheMusicSwitchOffLooksSwitchSilently) {
    for (const bool playSound : {false, true}) {
        SCOPED_TRACE(playSound ? "music switch off" : "m_PlaySound clear");
        // With playSound false the switch is on and the detector's own flag is what keeps it
        // silent; with playSound true the flag is set and the switch is off.
        AudioManager::IsMusicOn = !playSound;  // one of the two stops the music each time
        LoadScene(LookScene(5, playSound));
        Frames(1);
        MoveCamera(-1);
        Frames(1);
        EXPECT_FALSE(Detector().IsAboveWater);
        EXPECT_TRUE(Obj("below").ActiveSelf());
        EXPECT_EQ(Music(), nullptr);
    }
}

TEST_F(Look, CrossingsAreCheckedWhileTheGameIsPaused) {
    LoadScene(LookScene(5));
    Frames(1);
    // A scale of 0 stops game time, so the check must not wait for scaled time to pass.
    tf::Time::SetTimeScale(0);
    MoveCamera(0);
    Frames(1);
    EXPECT_FALSE(Detector().IsAboveWater);
    // The time scale is static, so it is put back for whatever runs after this.
    tf::Time::SetTimeScale(1);
}

TEST_F(Look, TheToggleSwitchesToTheOtherLook) {
    LoadScene(LookScene(5, false));
    Frames(1);
    // Called directly and checked without a frame: the toggle acts at once and goes by the current
    // look, not by the camera, which stays at y = 5.
    Env().AutoChangeEnvLook(&Cam());
    EXPECT_FALSE(Env().IsOnSurface);
    EXPECT_TRUE(Obj("below").ActiveSelf());
    EXPECT_FALSE(Obj("above").ActiveSelf());
    // Takes no camera argument and must turn the look back again.
    Env().AutoChangeEnvLookOnMain();
    EXPECT_TRUE(Env().IsOnSurface);
    EXPECT_TRUE(Obj("above").ActiveSelf());
}

TEST_F(Look, ACameraWithoutAnEnvironmentSaysSoInsteadOfFailing) {
    // Starts before the scene is loaded, so an error logged during loading is counted too.
    tf::LogCapture log;
    LoadScene(R"({"objects": [{"id": "cam", "components": [{"type": "Camera"}, {"type": "CameraSurfaceDetection"}]}]})");
    Frames(3);
    // One error in three frames: the detector switches itself off and does not repeat the message.
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "CameraSurfaceDetection: needs"), 1);
    EXPECT_FALSE(Detector().Enabled());
}

TEST_F(Look, LooksAreSceneSettingsWithCheckedRanges) {
    std::string scene = LookScene(5);
    // Finds the SurfaceLook entry only, since WaterLook has 0.003.
    const auto at = scene.find("\"FogDensity\": 0.04");
    // 18 is the length of the searched text, quotes and space included, so exactly the old setting
    // is replaced.
    scene.replace(at, 18, "\"FogDensity\": 0.5");
    try {
        LoadScene(scene);
        FAIL() << "a fog density above 0.2 is refused";
    } catch (const tf::SceneError& e) {
        // The error must name the nested setting, so that a scene's author can tell which of the
        // two looks is wrong.
        EXPECT_NE(e.Path().find("SurfaceLook.FogDensity"), std::string::npos) << e.Path();
    }
}

}  // namespace
}  // namespace tftest
