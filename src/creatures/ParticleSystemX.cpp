/*
 * Handles a group of particle systems as one effect: Play can first move the group to a target,
 * then starts its particles and the sounds on its own object. Play and Stop both work from
 * allParticles, skipping empty entries, and SetParticles refills that list from the object's
 * children.
 */
#include "creatures/ParticleSystemX.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

void ParticleSystemX::Play(const tf::Ref<tf::Transform>& targetPos) {
    // An empty target is allowed and plays the group where it stands.
    if (targetPos) {
        GetTransform().SetPosition(targetPos->Position());
        tf::Physics::SyncTransforms();
    }
    for (const auto& particles : allParticles)
        if (particles) particles->Play();
    // A group may carry its sound on its own object (a kill's gulp, a boost's whoosh): one shot per play.
    for (const auto& component : GetSceneObject().Components())
        if (auto* sound = dynamic_cast<tf::AudioSource*>(component.get()); sound && sound->IsActiveAndEnabled() && sound->Clip())
            sound->PlayOneShot(sound->Clip());
}

// Reaches the particles only; sounds started by Play are left alone.
void ParticleSystemX::Stop(tf::ParticleStop stopBehaviour) {
    for (const auto& particles : allParticles)
        if (particles) particles->Stop(stopBehaviour);
}

void ParticleSystemX::SetParticles() {
    // Cleared first, so a repeated call does not list a system twice.
    allParticles.clear();
    for (tf::ParticleSystem* p : GetSceneObject().GetComponentsInChildren<tf::ParticleSystem>(true)) allParticles.emplace_back(p);
}

void ParticleSystemX::Reflect(tf::TypeBuilder<ParticleSystemX>& t) {
    t.Field("allParticles", &ParticleSystemX::allParticles);
    t.Method("Stop", &ParticleSystemX::Stop);
    t.Method("SetParticles", &ParticleSystemX::SetParticles);
}
