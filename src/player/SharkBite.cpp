// The shark's bite, animation parameters and level heading point.

#include "hunt/IDamageable.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCenterPoint.h"
#include "player/SharkAnimHandler.h"
#include "player/SharkMouth.h"

void SharkMouth::OnTriggerEnter(tf::Collider& other) {
    // Only the collider's own object: a creature's child collider is not the creature.
    if (IDamageable* damageable = other.GetSceneObject().GetComponent<IDamageable>()) damageable->DealDamage();
}

void SharkAnimHandler::Init() { anim.Reset(GetComponent<tf::Animator>()); }

void SharkAnimHandler::PlaySwimAnim(float _speed) { anim->SetFloat(speedMultiID, _speed); }

void SharkAnimHandler::PlayAttackAnim() { anim->SetTrigger(attackID); }

void PlayerCenterPoint::OnLateUpdate() {
    if (!PlayerBody) return;  // its body was destroyed after it started
    targetRot.y = PlayerBody->EulerAngles().y;
    GetTransform().SetEulerAngles(targetRot);
}
