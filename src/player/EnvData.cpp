/*
 * Writes one look into the global render settings and, when given, a camera, and shows the water
 * plane that goes with it. Nothing is saved for later. Reset only hides the plane, so fog, ambient
 * light and camera background stay in force until something writes them again.
 */
#include "player/EnvData.h"

#include "platform/render/RenderSettings.h"

void EnvData::SetLightSettings(tf::Camera* activeCam) {
    if (WaterPlane) WaterPlane->SetActive(true);
    // Without a camera the fog, ambient light and water plane still change; only the background
    // keeps its old mode and colour.
    if (activeCam) {
        activeCam->clearMode = CameraFlag;
        activeCam->backgroundColor = CameraColor;
    }
    tf::RenderEnvironment& env = tf::RenderSettings::Global();
    env.fog = UseFog;
    env.fogColor = FogColor;
    env.fogDensity = FogDensity;
    if (UseGradient) {
        env.ambientMode = tf::AmbientMode::Gradient;
        env.ambientSkyColor = SkyColor;
        env.ambientEquatorColor = EquatorColor;
        env.ambientGroundColor = GroundColor;
    } else {
        env.ambientMode = tf::AmbientMode::Sky;  // the gradient colours stay as they were
    }
}

void EnvData::Reset() {
    if (WaterPlane) WaterPlane->SetActive(false);
}

void EnvData::Reflect(tf::RecordBuilder<EnvData>& t) {
    t.Field("UseFog", &EnvData::UseFog);
    t.Field("UseGradient", &EnvData::UseGradient);
    t.Field("WaterPlane", &EnvData::WaterPlane);
    t.Field("FogColor", &EnvData::FogColor);
    t.Field("CameraColor", &EnvData::CameraColor);
    t.Field("CameraFlag", &EnvData::CameraFlag);
    t.Field("FogDensity", &EnvData::FogDensity).Range(0, 0.2);
    t.Field("SkyColor", &EnvData::SkyColor);
    t.Field("EquatorColor", &EnvData::EquatorColor);
    t.Field("GroundColor", &EnvData::GroundColor);
}
