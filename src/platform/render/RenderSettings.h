#pragma once
// Global render settings: fog, ambient light and the procedural sky.
//
// They are process-wide (RenderSettings::Global()), as the game's look code expects, and a scene
// can author them with a RenderSettings component, which copies its values into the global ones
// when it is enabled. Fog is exponential-squared: a surface at distance d keeps exp(-(density d)^2)
// of its own colour. Ambient light for lit materials comes from the sky colours ("sky" mode) or
// from three authored colours ("gradient": sky above, equator at the side, ground below).

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

enum class AmbientMode { Sky, Gradient };
TF_ENUM(AmbientMode, "sky", "gradient")

struct RenderEnvironment {
    bool fog = false;
    Color fogColor{0.62f, 0.78f, 0.86f, 1};
    float fogDensity = 0.01f;  ///< 0..1 per metre
    AmbientMode ambientMode = AmbientMode::Sky;
    Color ambientSkyColor{0.55f, 0.68f, 0.80f, 1};  ///< high dynamic range: channels may pass 1
    Color ambientEquatorColor{0.40f, 0.46f, 0.50f, 1};
    Color ambientGroundColor{0.20f, 0.22f, 0.24f, 1};
    Color skyTopColor{0.22f, 0.47f, 0.78f, 1};
    Color skyHorizonColor{0.70f, 0.84f, 0.92f, 1};
    Color skyGroundColor{0.16f, 0.34f, 0.45f, 1};  ///< below the horizon
    float sunSize = 0.03f;                          ///< sun disc radius in radians; 0 hides it
};

/// Its settings (the RenderEnvironment members, by the same names) become the global ones when it
/// is enabled.
class RenderSettings : public Component, public RenderEnvironment {
    TF_COMPONENT(RenderSettings)
public:

    /// The settings every renderer uses; main thread only.
    static RenderEnvironment& Global();
    /// Back to the defaults (new runs, tests).
    static void ResetGlobal();

    static void Reflect(TypeBuilder<RenderSettings>& t);

protected:
    void OnEnable() override;
};

}  // namespace tf
