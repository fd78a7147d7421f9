// The physics step's range and the cap on steps per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace tftest {
namespace {

// Counts the physics steps of each frame and keeps the game time both phases see.
class StepCounter : public tf::Component {
    TF_COMPONENT(StepCounter)
public:
    // OnUpdate folds stepsThisFrame into mostSteps and zeroes it, so the count for a frame is
    // complete only when that frame's physics steps run before its update.
    int stepsThisFrame = 0, mostSteps = 0;
    // Kept apart so that a test can compare the clock of the last physics step with that of the
    // last update after the frames have run.
    double lastPhysicsNow = 0, lastUpdateNow = 0;

protected:
    void OnPhysicsStep() override {
        ++stepsThisFrame;
        lastPhysicsNow = tf::Time::Now();
    }
    void OnUpdate() override {
        mostSteps = std::max(mostSteps, stepsThisFrame);
        stepsThisFrame = 0;
        lastUpdateNow = tf::Time::Now();
    }
};

// Holds the setting for one scope. It has to be built before the runtime that reads it, and its
// destructor resets the settings so that the next case does not inherit this one's step.
struct SettingsOverride {
    explicit SettingsOverride(const char* json) { tf::Settings::Override("application", "physicsStep", json); }
    ~SettingsOverride() { tf::Settings::Reset(); }
};

TEST(Time, PhysicsStepSettingIsRangeChecked) {
    struct Case {
        const char* json;
        float step;
        const char* refusedAs;  // how the refusal names the value; null when accepted
    };
    // Both limits are accepted, 0.001 and 0.1; a value outside them falls back to 0.02. The value
    // 1e300 is more than a float can hold, yet the message must name it as 1e+300, so it cannot
    // have been narrowed before the text is made.
    const std::vector<Case> cases = {
        {"1e-30", 0.02f, "1e-30 s"},  // would never let a frame end
        {"0", 0.02f, "0 s"},
        {"-0.02", 0.02f, "-0.02 s"},
        {"0.5", 0.02f, "0.5 s"},
        {"0.0009", 0.02f, "0.0009 s"},
        {"0.1000001", 0.02f, "0.1000001 s"},  // above the limit as a float too
        {"1e300", 0.02f, "1e+300 s"},
        {"0.001", 0.001f, nullptr},
        {"0.01", 0.01f, nullptr},
        {"0.1", 0.1f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        SettingsOverride setting(c.json);
        // Opened before the runtime so that an error logged during construction is counted.
        tf::LogCapture log;
        // The options leave physicsStep out, so the overridden setting decides the step.
        tf::Runtime runtime(tf::RuntimeOptions{.fixedFrameDuration = 1.0f / 60.0f});
        EXPECT_FLOAT_EQ(tf::Time::FixedDeltaTime(), c.step);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "application.physicsStep must be between 0.001 s and 0.1 s"), c.refusedAs ? 1 : 0);
        if (c.refusedAs) {
            EXPECT_EQ(log.Count(tf::LogLevel::Error, std::string("(it is ") + c.refusedAs + "); using 0.02 s"), 1);
        }
        // A step of 1e-30 s would ask for about 1.7e28 steps in this 1/60 s frame; returning at
        // all shows that the fallback is in use.
        runtime.Frame();  // ends
    }
}

// A refused call leaves the current step in force and logs one error, so the two calls, one below
// the range and one above it, count 2. A valid step afterwards still takes effect.
TEST(Time, SetFixedDeltaTimeRefusesAStepOutOfRange) {
    tf::Runtime runtime(tf::RuntimeOptions{.fixedFrameDuration = 1.0f / 60.0f, .physicsStep = 0.02f});
    tf::LogCapture log;
    tf::Time::SetFixedDeltaTime(1e-30f);
    tf::Time::SetFixedDeltaTime(1.0f);
    EXPECT_FLOAT_EQ(tf::Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "is refused; it must be between 0.001 s and 0.1 s"), 2);
    tf::Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(tf::Time::FixedDeltaTime(), 0.01f);
}

TEST(Time, PhysicsStepsPerFrameAreCapped) {
    constexpr int kCap = tf::Time::MaximumPhysicsStepsPerFrame;
    struct Case {
        const char* name;
        float step, frame, timeScale;
        int frames;
        int mostSteps;
        double gameTime;  // after the frames
        int warnings;
    };
    // The steps wanted are frame * timeScale / step. 0.333 / 0.02 is 16.65, so with the remainder
    // carried over a frame runs at most 17. At scale 4 it is 66.6, which the cap cuts to 50: game
    // time gains 1 s a frame instead of 1.332 s, or 5 s after five frames.
    const std::vector<Case> cases = {
        {"the default step never reaches the cap", 0.02f, 0.333f, 1, 30, 17, 30 * 0.333, 0},
        {"a fine step at a slow frame rate drops time, warning once for the stretch", 0.001f, 0.1f, 1, 10, kCap,
         10 * kCap * 0.001, 1},
        {"a fast time scale drops time too", 0.02f, 0.333f, 4, 5, kCap, 5 * kCap * 0.02, 1},
        {"a fine step at 60 frames a second keeps up", 0.001f, 1.0f / 60.0f, 1, 60, 17, 1.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tf::Runtime runtime(tf::RuntimeOptions{.fixedFrameDuration = c.frame, .physicsStep = c.step});
        auto* counter = tf::CreateObject("counter").AddComponent<StepCounter>();
        tf::Time::SetTimeScale(c.timeScale);
        tf::LogCapture log;
        for (int i = 0; i < c.frames; ++i) runtime.Frame();
        EXPECT_EQ(counter->mostSteps, c.mostSteps);
        EXPECT_NEAR(tf::Time::Now(), c.gameTime, 1e-3);
        // Dropped time must leave the game clock as well. In the second case an uncut clock would
        // reach 1 s while physics stood at 0.5 s, far more than one step apart.
        EXPECT_LT(std::abs(counter->lastUpdateNow - counter->lastPhysicsNow), c.step + 1e-4)
            << "game time and physics time stay together";
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "time: physics fell behind"), c.warnings);
    }
}

TEST(Time, EachStretchOfDroppedTimeWarnsOnce) {
    // Slow, slow, fast, slow: two stretches.
    const std::vector<float> durations = {0.2f, 0.2f, 0.01f, 0.2f};
    // The callback's frame numbers start at 1, hence the subtraction before indexing.
    tf::Runtime runtime(tf::RuntimeOptions{
        .frameDurations = [&](long frame) -> std::optional<float> { return durations[(frame - 1) % durations.size()]; },
        .physicsStep = 0.001f});
    tf::LogCapture log;
    for (size_t i = 0; i < durations.size(); ++i) runtime.Frame();
    // A 0.2 s frame runs 50 steps, or 0.05 s, and drops 0.15 s. The text names the first frame's
    // loss, not the 0.3 s of the two slow frames together. The 0.01 s frame needs only 10 steps,
    // which ends the stretch and lets the last frame warn again.
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "time: physics fell behind; 0.15 s of game time dropped (at most 50 steps of 0.001 s a frame)"), 2);
    // Counted without a level, so a repeat logged at another severity would fail here too.
    EXPECT_EQ(log.Count("time: physics fell behind"), 2);
}

}  // namespace
}  // namespace tftest
