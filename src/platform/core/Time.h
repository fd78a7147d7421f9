#pragma once
// Frame time. All durations are in seconds.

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
};

}  // namespace tf
