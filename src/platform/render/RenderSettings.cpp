/*
 * Holds the one environment shared by the whole process and lets a scene component overwrite it.
 * Enabling copies the component's values once, so the last one enabled wins and later edits to the
 * component do not reach the global settings by themselves.
 */
#include "platform/render/RenderSettings.h"

namespace tf {

RenderEnvironment& RenderSettings::Global() {
    static RenderEnvironment global;
    return global;
}

void RenderSettings::ResetGlobal() { Global() = RenderEnvironment{}; }

// The cast picks out just the RenderEnvironment base, leaving the component's own state behind.
void RenderSettings::OnEnable() { Global() = static_cast<const RenderEnvironment&>(*this); }

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    using E = RenderEnvironment;
    t.Field("fog", &E::fog);
    t.Field("fogColor", &E::fogColor);
    t.Field("fogDensity", &E::fogDensity).Range(0, 1);
    t.Field("ambientMode", &E::ambientMode);
    t.Field("ambientSkyColor", &E::ambientSkyColor);
    t.Field("ambientEquatorColor", &E::ambientEquatorColor);
    t.Field("ambientGroundColor", &E::ambientGroundColor);
    t.Field("skyTopColor", &E::skyTopColor);
    t.Field("skyHorizonColor", &E::skyHorizonColor);
    t.Field("skyGroundColor", &E::skyGroundColor);
    t.Field("sunSize", &E::sunSize).Range(0, 0.5);
}

}  // namespace tf
