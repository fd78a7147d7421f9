#pragma once
// Keeps its object facing the shark's heading while holding it level.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

class PlayerCenterPoint : public tf::Component {
    TF_COMPONENT(PlayerCenterPoint)
public:
    /// The shark body whose heading is followed (scene setting).
    tf::Ref<tf::Transform> PlayerBody;
    /// Euler degrees; only the heading (y) is ever written.
    tf::Vec3 targetRot{0};

    static void Reflect(tf::TypeBuilder<PlayerCenterPoint>& t) {
        t.Field("PlayerBody", &PlayerCenterPoint::PlayerBody).Required();
    }

protected:
    void OnLateUpdate() override;
};
