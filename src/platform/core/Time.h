#pragma once
// Frame time. All durations are in seconds.

#include <string>

namespace tf {

class Time {
public:
    /// Scaled duration of this frame; inside OnPhysicsStep, the fixed step.
    static float DeltaTime();
    /// Duration of this frame before scaling (capped at MaximumDeltaTime).
    static float UnscaledDeltaTime();
    /// DeltaTime smoothed over recent frames.
    static float SmoothDeltaTime();
    static float TimeScale();
    /// 0 stops game time: no physics steps, game-time waits and delayed calls stand still.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    /// A step outside [MinimumFixedDeltaTime, MaximumFixedDeltaTime] is refused with an error.
    static void SetFixedDeltaTime(float seconds);
    /// Frames begun since start; the first frame is 1.
    static long FrameCount();
    /// Game time since start (sum of scaled frame durations).
    static double Now();
    /// Unscaled time since start (in deterministic mode, the sum of fixed frame durations).
    static double UnscaledNow();
    /// Wall-clock seconds since the runtime started (deterministic mode: UnscaledNow()).
    static double RealtimeSinceStartup();
    /// Frame durations are capped at this before scaling, so a stall runs few physics steps.
    static constexpr float MaximumDeltaTime = 0.333f;
    /// The physics step's allowed range (the "application.physicsStep" setting included).
    static constexpr float MinimumFixedDeltaTime = 0.001f;
    static constexpr float MaximumFixedDeltaTime = 0.1f;
    /// A frame runs at most this many physics steps; the game time beyond them is dropped (with a
    /// warning), so a slow step cannot make every later frame longer still. At the default step no
    /// frame reaches it (0.333 s is 17 steps).
    static constexpr int MaximumPhysicsStepsPerFrame = 50;
    /// "0.02 s": a duration for log lines (six significant digits).
    static std::string DescribeSeconds(double seconds);
    /// A value someone gave, for the line that refuses it: the fewest digits that still read back
    /// as the value (as a float when it is one), so 0.1000001 is never shown as the limit 0.1.
    static std::string DescribeGivenSeconds(double seconds);
    /// Whether `seconds` is an allowed physics step.
    static constexpr bool IsValidFixedDeltaTime(double seconds) {
        if (!(seconds > 0 && seconds < 1)) return false;  // NaN too; and no float is made of 1e300
        const auto step = static_cast<float>(seconds);  // as it will be kept: 0.001 is allowed
        return step >= MinimumFixedDeltaTime && step <= MaximumFixedDeltaTime;
    }
};

}  // namespace tf
