// The orbit camera: placement on Initialize, turning by the pad's output, pitch limits, the
// pull-in past walls in 0.2 steps down to the pivot, what the sphere casts ignore, and the eased
// field of view.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "player/orbit/OrbitFixture.h"

namespace tftest {
namespace {

using tf::Vec3;

// Places a shark, a touch pad and optional box colliders in a scene and checks where the orbit
// camera goes. Start loads the scene, turns the shark to heading 0 and initialises the camera;
// tests of the uninitialised state or of Initialize itself use Load instead. Pad output is written
// directly, except in the last test, which sends real touches. Position and field of view ease
// toward their goals, so settled values are measured only after many frames.
class OrbitCamera : public OrbitFixture {
protected:
    /// Heading 0 (the shark turned to face +z), the camera initialised behind it.
    void Start(const std::string& extra = "", float sharkRadius = 0.5f, const std::string& camExtra = "") {
        Load(extra, sharkRadius, camExtra);
        // The fixture loads the shark turned by 90 degrees. Initialize copies the heading, so the
        // turn has to come first.
        Obj("shark").GetTransform().SetEulerAngles({0, 0, 0});
        Cam().Initialize();
    }
    /// The camera's distance from the pivot after it has settled.
    float Settled(Vec3 pivot = {0, 1.7f, 0}) {
        Frames(80);
        return glm::length(CamT().Position() - pivot);
    }
};

TEST_F(OrbitCamera, DoesNothingUntilInitialized) {
    Load();
    Pad().Output = {1, 0, 0};
    Frames(3);
    // An initialised camera would have turned 18 degrees by now, 6 in each of three frames.
    EXPECT_EQ(Cam().angleH, 0);
    EXPECT_EQ(CamT().Position(), Vec3(0));
}

TEST_F(OrbitCamera, InitializePlacesTheCameraAndTakesTheTargetsHeading) {
    Load();
    // Set before Initialize, which takes the camera's current field of view as both default and
    // target.
    Get<tf::Camera>("cam").fieldOfView = 50;
    Cam().angleV = 12;
    tf::LogCapture log;
    Cam().Initialize();
    // The pivot offset (0, 1.7, 0) plus the camera offset (0, 0, -3), affected neither by the
    // heading of 90 nor by the pitch of 12.
    EXPECT_EQ(CamT().Position(), Vec3(0, 1.7f, -3)) << "offsets unturned";
    EXPECT_NEAR(Cam().angleH, 90, 1e-3f);
    EXPECT_EQ(Cam().angleV, 12) << "the pitch is kept";
    EXPECT_EQ(Cam().defaultFOV, 50);
    EXPECT_EQ(Cam().targetFOV, 50);
    EXPECT_EQ(Cam().targetMaxVerticalAngle, 30);
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "Vertical Cam Offset"), 0);

    // A height in the camera offset triggers the warning. The log spans both calls, so the count
    // goes from 0 to 1.
    Cam().camOffset = {0, 0.5f, -3};
    Cam().Initialize();
    EXPECT_EQ(log.Count(tf::LogLevel::Warning,
                        "Vertical Cam Offset (Y) will be ignored during collisions!\nIt is recommended to set all vertical offset in Pivot Offset."),
              1);
}

TEST_F(OrbitCamera, PadOutputTurnsTheOrbitAndThePitchIsClamped) {
    Start();
    Pad().Output = {0.5f, 0, 0};
    Frames(4);
    // 4 frames x 0.5 x 6 = 12.
    EXPECT_NEAR(Cam().angleH, 12, 1e-4f) << "6 degrees per unit of output, every frame";
    struct Case {
        float outputY, maxAngle, expected;
    };
    // The rows build on each other: the third starts at the lower limit of -60 and adds 0.5 x 6 to
    // reach -57.
    const Case cases[] = {{100, 30, 30}, {-100, 30, -60}, {0.5f, 30, -57}, {100, 10, 10}};
    for (const Case& c : cases) {
        Cam().SetMaxVerticalAngle(c.maxAngle);
        Pad().Output = {0, c.outputY, 0};
        Frames(1);
        EXPECT_NEAR(Cam().angleV, c.expected, 1e-4f) << c.outputY << " under " << c.maxAngle;
    }
    // Only the limit is reset. No frame follows, so the view is still pitched at 10 for the checks
    // below.
    Cam().ResetMaxVerticalAngle();
    EXPECT_EQ(Cam().targetMaxVerticalAngle, 30);

    // The camera looks along its aim: a positive pitch raises the view.
    const Vec3 forward = CamT().Forward();
    EXPECT_NEAR(forward.y, std::sin(10 * tf::Math::Deg2Rad), 1e-4f);
    EXPECT_NEAR(tf::Math::EulerAngles(CamT().Rotation()).y, 12, 1e-2f);
}

TEST_F(OrbitCamera, AWallPullsTheCameraInInStepsOf02) {
    // A wall 0.2 thick across z = -2: the first clear offset is 1.6 (3 - 7 x 0.2).
    Start(R"(, {"id": "wall", "position": [0, 1.7, -2], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]})");
    EXPECT_NEAR(Settled(), 1.6f, 1e-2f);
    EXPECT_LT(CamT().Position().z, 0);

    tf::DestroyNow(runtime->FindById("wall"));
    EXPECT_NEAR(Settled(), 3, 1e-2f) << "and eases back out when the way is clear";
}

TEST_F(OrbitCamera, WithNoClearPlaceTheCameraCollapsesToThePivot) {
    // The rock spans z from -4 to -0.25, so even an offset of 0.2 leaves only 0.05 to its face.
    Start(R"(, {"id": "rock", "position": [0, 1.7, -2.125], "components": [{"type": "BoxCollider", "size": [10, 10, 3.75]}]})");
    Frames(1);
    const float afterOne = glm::length(CamT().Position() - Vec3(0, 1.7f, 0));
    EXPECT_GT(afterOne, 2) << "eased at the rate smooth, not at once";
    EXPECT_NEAR(Settled(), 0, 1e-2f);
}

TEST_F(OrbitCamera, TriggersAndTheTargetNeverPushTheCameraIn) {
    Start(R"(, {"id": "kelp", "position": [0, 1.7, -2], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2], "isTrigger": true}]})");
    EXPECT_NEAR(Settled(), 3, 1e-2f) << "a trigger";

    // With the pivot inside the shark, every cast meets the shark's own body first.
    Start("", 0.5f, R"(, "pivotOffset": [0, 0, 0])");
    // Measured from the lowered pivot, which is now the shark's centre.
    EXPECT_NEAR(Settled(Vec3(0)), 3, 1e-2f) << "the target's own collider";
}

TEST_F(OrbitCamera, CustomOffsetsCollapseWhenBlocked) {
    Start(R"(, {"id": "wall", "position": [0, 1.7, -2], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]})");
    Cam().SetTargetOffsets({0.5f, 1.7f, 0}, {0, 0, -3});
    // The wall is the one that leaves an ordinary offset 1.6 of distance; a custom one gets no
    // such partial pull-in.
    EXPECT_TRUE(Cam().isCustomOffset);
    Frames(80);
    EXPECT_NEAR(glm::length(Cam().smoothCamOffset), 0, 1e-2f) << "a blocked custom offset goes to zero";
    EXPECT_NEAR(Cam().smoothPivotOffset.x, 0, 1e-2f) << "and the pivot returns to pivotOffset";
    // With the pivot back at (0, 1.7, 0), the requested one lies 0.5 to the side.
    EXPECT_NEAR(Cam().GetCurrentPivotMagnitude({0.5f, 1.7f, 0}), 0.5f, 1e-2f);
    Cam().ResetTargetOffsets();
    EXPECT_FALSE(Cam().isCustomOffset);
}

TEST_F(OrbitCamera, FieldOfViewEasesTowardItsTarget) {
    Start();
    auto& camera = Get<tf::Camera>("cam");
    Cam().targetFOV = 100;
    Frames(1);
    // 60 + 0.02 x (100 - 60) = 60.8.
    EXPECT_NEAR(camera.fieldOfView, 60.8f, 1e-3f) << "a share of the gap per frame";
    Frames(99);
    // After 100 frames in all, about 5.3 of the gap of 40 remains, giving 94.7.
    EXPECT_NEAR(camera.fieldOfView, 100 - 40 * std::pow(0.98f, 100.0f), 1e-2f);
    Cam().ResetFOV();
    const float wide = camera.fieldOfView;
    Frames(1);
    EXPECT_LT(camera.fieldOfView, wide);
    EXPECT_GT(camera.fieldOfView, 90) << "returns gradually";
    // The gap of 34.7 shrinks by 0.98 per frame to about 0.01, inside the tolerance.
    Frames(400);
    EXPECT_NEAR(camera.fieldOfView, 60, 2e-2f);
}

TEST_F(OrbitCamera, DragOnThePadTurnsTheView) {
    Start();
    tf::Input::QueueTouchDown(0, {100, 300});
    Frames(1);
    tf::Input::QueueTouchMove(0, {200, 300});  // a sixth of the shorter side: 60 degrees
    Frames(1);
    // The pad gives 60 x 100 / 600 = 10, and the orbit turns 6 degrees per unit.
    EXPECT_NEAR(Cam().angleH, 60, 1e-3f);
    Frames(3);
    EXPECT_NEAR(Cam().angleH, 60, 1e-3f) << "the view stops when the finger rests";
}

}  // namespace
}  // namespace tftest
