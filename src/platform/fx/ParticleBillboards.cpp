#include "platform/fx/ParticleBillboards.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"

namespace tf {

namespace {
void ProduceParticles() {
    const Camera* cam = Camera::Main();
    const Transform* eye = cam ? &cam->GetTransform() : nullptr;
    // Metres of view height per metre of depth: a capped particle's largest size at a depth.
    const float perDepth = cam ? 2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f) : 0.0f;
    for (const ParticleSystem* ps : ParticleSystem::AllEnabled()) {
        const bool capped = ps->maxScreenSize > 0 && eye;
        for (const ParticleView& v : ps->Particles()) {
            float size = v.size;
            if (capped) {
                // Depth along the view, floored at the near plane: a particle at or behind the eye
                // would otherwise grow without bound or flip.
                const float depth = std::max(glm::dot(v.position - eye->Position(), eye->Forward()), cam->nearClip);
                size = std::min(size, ps->maxScreenSize * perDepth * depth);
            }
            Billboards::Add({v.position, size, v.color});
        }
    }
}
}  // namespace

void ShowParticlesAsBillboards() { Billboards::AddProducer(&ProduceParticles); }

}  // namespace tf
