#pragma once
// An 800x600 screen with a touch pad over its left half, a shark at the origin with its own
// collider, and the orbit camera, all as scene text; extra objects (walls) can be added.

#include <string>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiFixture.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchPad.h"

namespace tftest {

class OrbitFixture : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        auto& registry = tf::ComponentRegistry::Instance();
        tf::RegisterPhysicsComponents(registry);
        tf::RegisterRenderComponents(registry);
        RegisterOrbitComponents(registry);
    }
    /// `extra` is appended to the object list; `sharkRadius` sizes the shark's own collider.
    void Load(const std::string& extra = "", float sharkRadius = 0.5f, const std::string& camExtra = "") {
        LoadScene(CanvasScene(
            Box("pad", "canvas", 0, 0, 400, 600, R"(, {"type": "TouchPad"})") +
            R"(, {"id": "shark", "rotation": [0, 90, 0], "components": [{"type": "SphereCollider", "radius": )" +
            std::to_string(sharkRadius) + R"(}]},
               {"id": "cam", "components": [{"type": "Camera"},
                 {"type": "ThirdPersonOrbitCamBasic", "player": "@shark", "touchPad": "@pad")" + camExtra + "}]}" + extra));
    }
    ThirdPersonOrbitCamBasic& Cam() { return Get<ThirdPersonOrbitCamBasic>("cam"); }
    TouchPad& Pad() { return Get<TouchPad>("pad"); }
    tf::Transform& CamT() { return Obj("cam").GetTransform(); }
};

}  // namespace tftest
