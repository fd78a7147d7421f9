#include "player/CameraSurfaceDetection.h"

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "player/EnvironmentHandler.h"

namespace {

// The one place that asks for the ambient loop of a side of the surface.
void RequestAmbientLoop(bool aboveWater, const tf::Object* context) {
    AudioClipSources* clips = AudioClipSources::Instance.Get();
    if (!clips) {
        // Without the catalogue there is no loop to ask for; the look still switches.
        tf::Log::Warning("CameraSurfaceDetection: no AudioClipSources in the scene; no ambient loop", context);
        return;
    }
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return;  // the application is quitting
    manager->PlayMusic(aboveWater ? clips->AboveWaterLoop : clips->UnderWaterLoop, 0.5f, true);
}

}  // namespace

void CameraSurfaceDetection::OnStart() {
    thisCam.Reset(GetComponent<tf::Camera>());
    EnvironmentHandler* env = SceneEnvironment();
    if (!thisCam || !env || !env->WaterBase) {
        // A scene without these cannot show either look; say so once instead of failing every frame.
        tf::Log::Error("CameraSurfaceDetection: needs a Camera on its object and an EnvironmentHandler with a "
                       "WaterBase in the scene",
                       this);
        SetEnabled(false);
        return;
    }
    m_WaterSurface = env->WaterBase;
    IsAboveWater = GetTransform().Position().y >= m_WaterSurface->Position().y;
    Cross(IsAboveWater);
}

void CameraSurfaceDetection::OnLateUpdate() {
    if (!m_WaterSurface || !thisCam) return;
    const float y = GetTransform().Position().y;
    const float w = m_WaterSurface->Position().y;
    if (!IsAboveWater && y >= w) {
        IsAboveWater = true;
        Cross(true);
    } else if (IsAboveWater && y < w) {
        IsAboveWater = false;
        Cross(false);
    }
}

void CameraSurfaceDetection::Cross(bool above) {
    if (EnvironmentHandler* env = SceneEnvironment()) env->ChangeEnvLook(above, thisCam.Get());
    if (m_PlaySound) RequestAmbientLoop(above, this);
}

void CameraSurfaceDetection::Reflect(tf::TypeBuilder<CameraSurfaceDetection>& t) {
    t.Field("m_PlaySound", &CameraSurfaceDetection::m_PlaySound);
}
