// The frame loop. One frame, in order:
//   pending scene change; time; input (subsystems); OnStart for new components; physics steps
//   (OnPhysicsStep, simulate, trigger events) as the scaled time demands, at most
//   Time::MaximumPhysicsStepsPerFrame of them; OnStart for components
//   enabled meanwhile; OnUpdate; due delayed calls; routines waiting for the next frame or seconds;
//   background operations (deterministic runs wait here for the transfers in flight, so they
//   finish at a frame the inputs fix); OnLateUpdate; render; OnGui; routines waiting for the end of the frame;
//   deferred destroys; end-of-frame subsystem work.

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tf {

void Runtime::Frame() {
    if (m_ShutDown) return;
    ApplyPendingSceneChange();

    // Time.
    float raw;
    const auto now = std::chrono::steady_clock::now();
    std::optional<float> given = m_Options.fixedFrameDuration;
    if (!given && m_Options.frameDurations) given = m_Options.frameDurations(m_Time.frameCount + 1);
    if (given) {
        raw = *given;
    } else {
        raw = std::chrono::duration<float>(now - m_LastFrameClock).count();
        if (m_Time.frameCount == 0) raw = 1.0f / 60.0f;
    }
    m_LastFrameClock = now;
    ++m_Time.frameCount;
    m_Time.unscaledDeltaTime = std::min(raw, Time::MaximumDeltaTime);
    m_Time.deltaTime = m_Time.unscaledDeltaTime * m_Time.timeScale;
    // Spiral-of-death guard: game time beyond the frame's allowance of physics steps is dropped
    // before anything reads it, so game time and physics time stay together.
    const float step = m_Time.fixedDeltaTime;
    const double allowance = step * Time::MaximumPhysicsStepsPerFrame - m_PhysicsAccumulator;
    const bool dropping = m_Time.deltaTime > allowance;
    if (dropping) {
        if (!m_DroppingTime)
            Log::Warning("time: physics fell behind; " + Time::DescribeSeconds(m_Time.deltaTime - allowance) +
                         " of game time dropped (at most " + std::to_string(Time::MaximumPhysicsStepsPerFrame) +
                         " steps of " + Time::DescribeSeconds(step) + " a frame)");
        // Rounded up, so the allowance's last step is not lost to the float.
        m_Time.deltaTime = std::nextafter(static_cast<float>(std::max(allowance, 0.0)), std::numeric_limits<float>::infinity());
    }
    m_DroppingTime = dropping;
    m_Time.smoothDeltaTime = m_Time.frameCount == 1 ? m_Time.deltaTime
                                                    : m_Time.smoothDeltaTime + (m_Time.deltaTime - m_Time.smoothDeltaTime) * 0.2f;
    m_Time.unscaledTime += m_Time.unscaledDeltaTime;
    m_Time.time += m_Time.deltaTime;

    EachSubsystem([&](Subsystem& s) { s.OnInput(); });
    Input::BeginFrame();
    EachSubsystem([&](Subsystem& s) { s.OnPointerEvents(); });
    RunPendingStarts();

    // Physics steps catch up with game time; at time scale 0 none run.
    m_PhysicsAccumulator += m_Time.deltaTime;
    bool firstStep = true;
    for (int n = 0; n < Time::MaximumPhysicsStepsPerFrame && m_PhysicsAccumulator + 1e-9 >= step; ++n) {
        if (firstStep) {
            EachSubsystem([&](Subsystem& s) { s.OnBeforePhysics(); });
            firstStep = false;
        }
        m_PhysicsAccumulator -= step;
        m_Time.physicsTime += step;
        m_Time.inPhysicsStep = true;
        m_PhysicsStep.Dispatch([](Component& c) { c.OnPhysicsStep(); });
        EachSubsystem([&](Subsystem& s) { s.OnSimulate(step); });
        m_Time.inPhysicsStep = false;
    }
    RunPendingStarts();

    m_Update.Dispatch([](Component& c) { c.OnUpdate(); });
    RunDelayedCalls();
    m_Routines->ResumeTimed(m_Time.frameCount, m_Time.time, Realtime());
    EachSubsystem([&](Subsystem& s) { s.OnBackground(); });
    m_Routines->ResumeOperations();
    m_LateUpdate.Dispatch([](Component& c) { c.OnLateUpdate(); });
    EachSubsystem([&](Subsystem& s) { s.OnRender(); });
    m_Gui.Dispatch([](Component& c) { c.OnGui(); });
    m_Routines->ResumeEndOfFrame();
    ProcessDestroyQueue();
    EachSubsystem([&](Subsystem& s) { s.OnFrameEnd(); });

    if (m_Options.paceFrames) PaceFrame();
}

void Runtime::PaceFrame() const {
    // Real-time runs honour the target frame rate (the window backend may use vsync instead).
    if (m_Options.fixedFrameDuration || Application::IsHeadless()) return;
    int fps = Application::TargetFrameRate();
    if (fps <= 0) fps = Application::RefreshRate();
    if (fps > 0) {
        const auto target = m_LastFrameClock + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(target);
    }
}

}  // namespace tf
