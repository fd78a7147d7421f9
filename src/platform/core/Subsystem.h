#pragma once
// Runtime-wide services (physics world, audio engine, renderer, input script, HTTP) plug into the
// frame loop as subsystems. Hooks run in the order the subsystems were added.

#include <string_view>

namespace tf {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual std::string_view Name() const = 0;

    /// Input phase: queue this frame's touches and axes (see Input).
    virtual void OnInput() {}
    /// After the queued input is applied: route touches to UI elements.
    virtual void OnPointerEvents() {}
    /// Before the first physics step of a frame: mirror moved transforms into the library.
    virtual void OnBeforePhysics() {}
    /// One physics step of `step` seconds, after the components' OnPhysicsStep.
    virtual void OnSimulate(float /*step*/) {}
    /// Background-operations phase: poll downloads and loads.
    virtual void OnBackground() {}
    /// After OnLateUpdate: draw.
    virtual void OnRender() {}
    /// After deferred destroys: sync sources to transforms, flush buffers.
    virtual void OnFrameEnd() {}
    /// After quitting destroyed every object.
    virtual void OnShutdown() {}
};

}  // namespace tf
