#pragma once
// Light: the scene's directional light, shining along its object's forward (+z). The renderer uses
// the first enabled one; without any, lit materials get ambient light only.
//
// Scene settings: "color", "intensity" (0..8).

#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

class Light : public Component {
    TF_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;

    /// The light in use: the first enabled one, or null.
    static Light* Main();

    static void Reflect(TypeBuilder<Light>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tf
