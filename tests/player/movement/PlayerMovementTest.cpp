// The shark's locomotion: swimming along the camera, the surface and dive rules, boost, the
// attack lunge and its field of view, pausing, and scenes that lack a reference.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Runner.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "player/PlayerMovement.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchButton.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Runs PlayerMovement in a small scene built from JSON text and checks the shark's displacement
// per step, its attack state, the camera's field of view and the logged errors. A test loads the
// scene, sets the aim or presses buttons directly on the components, and then advances frames,
// which is when the movement reacts. Each unpaused frame of 0.02 s carries one physics step, so
// the step lengths and frame counts expected here depend on that frame time.
constexpr float kIdleStep = 0.05f;  // idleSpeed 0.5 / 10 per physics step
// Boosting raises the speed to 1.0, and a tenth of that is covered per physics step.
constexpr float kSprintStep = 0.1f;

// The water base at y 0 with the surface line 0.5 above it; the shark starts 5 below.
std::string SharkScene(const std::string& movementSettings) {
    // The text is cut inside the PlayerMovement entry, so extra settings must begin with a comma.
    // A key given again there, such as playerCamera, has to win over the earlier one; the
    // missing-reference test relies on it.
    return R"({"objects": [
      {"id": "water"},
      {"id": "env", "components": [{"type": "EnvironmentHandler", "WaterBase": "@water"}]},
      {"id": "refs", "components": [{"type": "LevelReferences", "Common": {"EnvHandler": "@env"}}]},
      {"id": "bubbles", "components": [{"type": "ParticleSystem", "playOnEnable": false, "looping": false},
                                       {"type": "ParticleSystemX", "allParticles": ["@bubbles"]}]},
      {"id": "boost", "components": [{"type": "TouchButton"}]},
      {"id": "attack", "components": [{"type": "TouchButton"}]},
      {"id": "shark", "position": [0, -5, 0], "components": [
        {"type": "CharacterController"}, {"type": "RigidBody", "isKinematic": true, "useGravity": false},
        {"type": "Animator", "controller": "animator:Shark"}, {"type": "SharkAnimHandler"},
        {"type": "PlayerMovement", "playerCamera": "@cam", "sharkMouthDmg": "@mouth", "bubblesFx": "@bubbles",
         "waterOffset": [0, 0.5, 0], "boostBtn": "@boost", "attackBtn": "@attack")" +
           movementSettings + R"(}]},
      {"id": "mouth", "parent": "shark", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "SharkMouth"}]},
      {"id": "cam", "components": [{"type": "Camera"}, {"type": "ThirdPersonOrbitCamBasic", "player": "@shark"}]}
    ]})";
}

// The accessors look their object up on every call instead of keeping it, so they stay right after
// a test loads the scene again.
class Movement : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tidefang::RegisterAllComponents();
    }
    // Also runs the first frame. Tests that must act before any movement call LoadScene
    // themselves.
    void Load(const std::string& movementSettings = "") {
        LoadScene(SharkScene(movementSettings));
        Frames(1);
    }
    tf::SceneObject& Obj(const char* id) { return *runtime->FindById(id); }
    PlayerMovement& Shark() { return *Obj("shark").GetComponent<PlayerMovement>(); }
    tf::Transform& SharkT() { return Obj("shark").GetTransform(); }
    ThirdPersonOrbitCamBasic& Cam() { return *Obj("cam").GetComponent<ThirdPersonOrbitCamBasic>(); }
    TouchButton& Button(const char* id) { return *Obj(id).GetComponent<TouchButton>(); }
    // A pointer going down (or up) in the frame just run, as the UI would deliver it.
    void Down(const char* id) { Button(id).OnPointerDown({}); }
    void Up(const char* id) { Button(id).OnPointerUp({}); }

    /// Aims the camera (pitch positive looks up), lets the orbit step apply it.
    void Aim(float pitchUp, float heading = 0) {
        Cam().angleV = pitchUp;
        Cam().angleH = heading;
        // Opens the pitch limits, because a pitch such as 40 would otherwise be clamped at the
        // usual maximum of 30.
        Cam().minVerticalAngle = -89;
        Cam().maxVerticalAngle = Cam().targetMaxVerticalAngle = 89;
        Frames(1);
    }
    void PlaceShark(tf::Vec3 at) {
        SharkT().SetPosition(at);
        // Hands the new position to physics at once, so the next step starts from there and not
        // from the old place.
        tf::Physics::SyncTransforms();
    }
    /// Displacement over one frame (one physics step).
    tf::Vec3 Step() {
        // Kept as a copy, since the transform changes during the frame.
        const tf::Vec3 before = SharkT().Position();
        Frames(1);
        return SharkT().Position() - before;
    }
};

TEST_F(Movement, WithoutInputTheSharkSwimsAtIdleSpeedAlongTheCameraWhileItsBodyTurnsSlowly) {
    Load();
    Aim(0, 90);
    const tf::Vec3 d = Step();
    EXPECT_NEAR(d.x, kIdleStep, 1e-4);
    EXPECT_NEAR(d.y, 0, 1e-4);
    EXPECT_NEAR(d.z, 0, 1e-4);
    // The body was facing +z and turns 1 % of the way toward +x per step.
    const float heading = SharkT().EulerAngles().y;
    EXPECT_GT(heading, 0.5f);
    EXPECT_LT(heading, 3.0f);
    // After 500 steps 90 x 0.99^500, about 0.6 degrees, is left to turn, which fits the tolerance
    // of 1.
    for (int i = 0; i < 500; ++i) Frames(1);
    EXPECT_NEAR(SharkT().EulerAngles().y, 90, 1.0f);
}

// One row of the surface table: where the shark is, how the camera is pitched, and whether it
// should rise, sink or stay level.
struct SurfaceCase {
    const char* what;
    float height;  // of the shark; the surface line is at 0.5
    float pitchUp;
    int vertical;  // expected sign of the vertical motion
};

TEST_F(Movement, SurfaceAndDiveAngle) {
    // The first two rows pin the dive limit from both sides: 30 degrees down still counts as
    // level, 31 does not.
    const SurfaceCase cases[] = {
        {"exactly at the line, looking down exactly diveAngle: level", 0.5f, -30, 0},
        {"exactly at the line, looking down a degree more: dives", 0.5f, -31, -1},
        {"at the line, looking up: level", 0.5f, 40, 0},
        {"above the line, looking up: level", 2.0f, 20, 0},
        {"below the line, looking up: rises", 0.0f, 20, +1},
        {"below the line, looking down a little: sinks", -3.0f, -10, -1},
    };
    Load();
    for (const auto& c : cases) {
        // Aiming runs a frame that also moves the shark, so the exact height has to be set
        // afterwards.
        Aim(c.pitchUp);
        PlaceShark({0, c.height, 0});
        const tf::Vec3 d = Step();
        // Multiplying by the expected sign lets one check serve rising and sinking. The shallowest
        // case, 10 degrees, moves 0.05 x sin 10 = 0.0087, well over the threshold.
        if (c.vertical == 0)
            EXPECT_NEAR(d.y, 0, 1e-6) << c.what;
        else
            EXPECT_GT(d.y * static_cast<float>(c.vertical), 1e-3f) << c.what;
        // Levelling out must turn the motion, not just drop its vertical part: at 40 degrees up
        // that would leave 0.05 x cos 40 = 0.038.
        EXPECT_NEAR(glm::length(d), kIdleStep, 1e-4) << c.what << ": always the full step";
    }
}

TEST_F(Movement, RisingToTheSurfaceLevelsOut) {
    Load();
    Aim(20);
    PlaceShark({0, -0.3f, 0});
    // Each step rises 0.05 x sin 20 = 0.0171, so the 0.8 up to the line takes 47 steps and ends
    // near 0.504. The last step may overshoot the line, but by less than one step.
    for (int i = 0; i < 100; ++i) Frames(1);
    const float y = SharkT().Position().y;
    EXPECT_GE(y, 0.5f);
    EXPECT_LT(y, 0.5f + kIdleStep);
    Frames(10);
    EXPECT_FLOAT_EQ(SharkT().Position().y, y) << "stays on the line";
}

TEST_F(Movement, BoostKeepsThePreviousSpeedInThePressFrameAndPlaysBubblesOnEveryPress) {
    Load();
    auto& bubbles = *Obj("bubbles").GetComponent<tf::ParticleSystem>();
    Down("boost");
    Frames(1);
    EXPECT_FLOAT_EQ(Shark().actualSpeed(), 0.5f) << "the press frame keeps the previous speed";
    EXPECT_TRUE(bubbles.IsEmitting());
    // The raised speed shows one frame after the press, whereas the release further down takes
    // effect in its own frame.
    Frames(1);
    EXPECT_FLOAT_EQ(Shark().actualSpeed(), 1.0f);
    EXPECT_NEAR(glm::length(Step()), kSprintStep, 1e-4);
    Up("boost");
    Frames(1);
    EXPECT_FLOAT_EQ(Shark().actualSpeed(), 0.5f);
    // Clears what the first press started; otherwise the last check could pass without the second
    // press doing anything.
    bubbles.Stop(tf::ParticleStop::StopEmittingAndClear);
    Down("boost");
    Frames(1);
    EXPECT_TRUE(bubbles.IsEmitting()) << "a new press plays them again";
}

struct AttackCase {
    bool boostHeld;
    float lungeStep;
};

TEST_F(Movement, TheAttackDoublesTheBaseSpeedOnceForHalfASecondWithTheBiteOn) {
    for (const AttackCase c : {AttackCase{false, 2 * kIdleStep}, AttackCase{true, 2 * kSprintStep}}) {
        SCOPED_TRACE(c.boostHeld ? "boost held" : "cruising");
        // Loading again gives each round fresh buttons and a fresh shark, so the animator must be
        // fetched after it.
        Load();
        auto& animator = *Obj("shark").GetComponent<tf::Animator>();
        if (c.boostHeld) {
            Down("boost");
            // The press frame still has the old speed, so the base speed is read only once the
            // boost has settled at 1.0.
            Frames(3);
        }
        EXPECT_FALSE(Obj("mouth").ActiveSelf()) << "the bite is off outside attacks";
        const float base = Shark().actualSpeed();
        Down("attack");
        Frames(1);  // the attack starts in this frame's update
        EXPECT_TRUE(Shark().IsAttacking);
        EXPECT_TRUE(Obj("mouth").ActiveSelf());
        // Only the animator value drops back after this frame. The movement itself stays doubled
        // until the attack ends.
        EXPECT_FLOAT_EQ(animator.GetFloat("SwimSpeedMulti"), 2 * base) << "doubled only in the first frame";
        int frames = 1;
        bool pressedAgain = false;
        // The bound keeps a never-ending attack from hanging the test. Step runs the frame that
        // each pass counts.
        while (Shark().IsAttacking && frames < 100) {
            EXPECT_NEAR(glm::length(Step()), c.lungeStep, 1e-4) << "frame " << frames << ": never compounds";
            EXPECT_FLOAT_EQ(animator.GetFloat("SwimSpeedMulti"), base);
            if (!pressedAgain) {
                Down("attack");  // ignored and not remembered
                pressedAgain = true;
            }
            ++frames;
        }
        // The press frame counts as 1, and 25 more frames of 0.02 s make up the half second.
        EXPECT_EQ(frames, 26) << "0.5 s of 0.02 s frames, ended at the next frame boundary";
        EXPECT_FALSE(Obj("mouth").ActiveSelf());
        // Long enough for a remembered press to show itself as a second attack.
        for (int i = 0; i < 30; ++i) Frames(1);
        EXPECT_FALSE(Shark().IsAttacking) << "no second attack follows";
        EXPECT_NEAR(glm::length(Step()), c.lungeStep / 2, 1e-4);
    }
}

TEST_F(Movement, TheAttackWidensTheViewAndResetsItOnceAfterwards) {
    Load();
    const float normal = Cam().targetFOV;
    // If the normal view were already 100 wide, neither the widening nor the reset could be seen.
    ASSERT_LT(normal, 100.0f);
    Down("attack");
    Frames(2);
    EXPECT_FLOAT_EQ(Cam().targetFOV, 100.0f);
    EXPECT_TRUE(Shark().fovChanged);
    while (Shark().IsAttacking) Frames(1);
    EXPECT_FLOAT_EQ(Cam().targetFOV, 100.0f) << "still wide in the attack's last frame";
    // The reset comes one frame after the attack flag drops, and clearing fovChanged with it marks
    // the reset as done.
    Frames(1);
    EXPECT_FLOAT_EQ(Cam().targetFOV, normal);
    EXPECT_FALSE(Shark().fovChanged);
}

TEST_F(Movement, PausedTheSharkStandsStillAndTheAttackTimerWaits) {
    Load();
    Down("attack");
    Frames(5);
    tf::Time::SetTimeScale(0);
    const tf::Vec3 at = SharkT().Position();
    // A hundred frames would be 2 s of running time, four times the attack's length, so a timer
    // that ignored the pause would have ended it.
    Frames(100);
    EXPECT_EQ(SharkT().Position(), at);
    EXPECT_TRUE(Shark().IsAttacking);
    tf::Time::SetTimeScale(1);
    int frames = 0;
    while (Shark().IsAttacking && frames < 100) {
        Frames(1);
        ++frames;
    }
    // With the 5 frames before the pause this makes 26, the same length as an uninterrupted
    // attack.
    EXPECT_EQ(frames, 21) << "the remaining 20 lunge frames, then the end";
}

TEST_F(Movement, DeactivatedMidAttackTheBiteGoesOffAndTheNextAttackWorks) {
    Load();
    Down("attack");
    Frames(3);
    Obj("shark").SetActive(false);
    // No frame has run since the deactivation, so the attack must be ended by the deactivation
    // itself.
    EXPECT_FALSE(Shark().IsAttacking);
    EXPECT_FALSE(Obj("mouth").ActiveInHierarchy());
    Obj("shark").SetActive(true);
    Frames(1);
    // Presses during an attack are ignored, so a leftover attack state would swallow this one.
    Down("attack");
    Frames(1);
    EXPECT_TRUE(Shark().IsAttacking);
    EXPECT_TRUE(Obj("mouth").ActiveSelf());
}

TEST_F(Movement, EachActivationReinitialisesTheCameraBehindTheShark) {
    Load();
    Aim(0, 90);
    // After 300 steps the body has turned to about 85.6 degrees, far from the heading it was
    // loaded with.
    for (int i = 0; i < 300; ++i) Frames(1);  // the body turns toward +x
    Obj("shark").SetActive(false);
    // A heading well away from the body's, so a match below can only come from the new activation.
    Cam().angleH = 200;
    Obj("shark").SetActive(true);
    EXPECT_NEAR(Cam().angleH, SharkT().EulerAngles().y, 1e-3);
    // Rules out a match where both headings are still near 0.
    EXPECT_GT(Cam().angleH, 45.0f);
}

TEST_F(Movement, TheFirstPhysicsStepsKeepATurnedSpawnsHeading) {
    // The camera starts facing +z; the shark is placed turned, as a level's spawn does.
    for (const float spawn : {45.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(spawn);
        // A fresh runtime for each spawn puts the camera back to facing +z.
        TearDown();
        SetUp();
        // Loads without running a frame, so the shark is turned before its first step.
        LoadScene(SharkScene(""));
        SharkT().SetRotation(tf::Math::Euler(0, spawn, 0));
        Obj("shark").SetActive(false);
        // Without the camera being set behind the turned shark, the body would swing toward +z by
        // 1 % per step: 0.9 degrees at once for a spawn of 90, far over the tolerance.
        Obj("shark").SetActive(true);  // the driver activates the shark at its spawn
        for (int i = 0; i < 5; ++i) {
            Frames(1);
            EXPECT_NEAR(SharkT().EulerAngles().y, spawn, 0.01f) << "frame " << i + 1;
        }
    }
}

TEST_F(Movement, AMissingReferenceIsOneErrorNamingItAndTheSharkStaysStill) {
    // A reference it is given is the registry's required setting; one it looks up is its own check.
    const struct {
        const char* settings;
        std::string error;
    } cases[] = {
        {R"(, "playerCamera": null)", "PlayerMovement on \"shark\": setting not set: playerCamera"},
        {R"(, "sharkMouthDmg": null)", "PlayerMovement on \"shark\": setting not set: sharkMouthDmg"},
        {R"(, "bubblesFx": null)", "PlayerMovement on \"shark\": setting not set: bubblesFx"},
        {R"(, "boostBtn": null)", "PlayerMovement on \"shark\": setting not set: boostBtn"},
        {R"(, "attackBtn": null)", "PlayerMovement on \"shark\": setting not set: attackBtn"},
        {R"(, "playerCamera": "@water")", "PlayerMovement: missing playerCamera (no ThirdPersonOrbitCamBasic on it)"},
    };
    for (const auto& c : cases) {
        // Must exist before the scene loads to catch errors logged while loading. A new one per
        // case keeps the counts apart.
        tf::LogCapture log;
        Load(c.settings);
        const tf::Vec3 at = SharkT().Position();
        // Both buttons are pressed so that neither an attack nor a boost can move a shark that
        // lacks a reference.
        Down("attack");
        Down("boost");
        Frames(10);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, ""), 1) << c.settings;
        EXPECT_EQ(log.Count(tf::LogLevel::Error, c.error), 1) << c.settings;
        EXPECT_EQ(SharkT().Position(), at) << c.settings;
        EXPECT_FALSE(Shark().IsAttacking);
    }
}

TEST_F(Movement, AloneOnAnObjectWithoutAnEnvironmentItReportsEverythingOnce) {
    tf::LogCapture log;
    LoadScene(R"({"objects": [{"id": "shark", "components": [{"type": "PlayerMovement"}]}]})");
    // Several frames, so an error repeated every frame would be counted more than once.
    Frames(5);
    ASSERT_EQ(log.Count(tf::LogLevel::Error, "PlayerMovement: missing"), 1);
    for (const char* setting : {"playerCamera", "sharkMouthDmg", "bubblesFx", "boostBtn", "attackBtn", "CharacterController",
                                "SharkAnimHandler", "EnvironmentHandler"})
        EXPECT_EQ(log.Count(setting), 1) << setting;
    EXPECT_EQ(runtime->FindById("shark")->GetTransform().Position(), tf::Vec3(0));
}

}  // namespace
}  // namespace tftest
