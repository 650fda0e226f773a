/*
 * Turns a unit's game events into parameters of its Animator. Awake records the resting local
 * pose, puts the unit's clips in place of the placeholders and registers with the Unit on the same
 * object, whose PlayAnim forwards then lead here. OnEnable clears the two lasting states and can
 * restore the pose, so an object that is switched on again starts over. Destroyed and Destination
 * are bools that stay set, while the other events are one-shot triggers. The calls that return a
 * float tell the caller how long to hold back.
 */
#include "combat/UnitAnimation.h"

#include "combat/Unit.h"
#include "platform/core/Debug.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitAnimation)

void UnitAnimation::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("anim", anim);
    v.Field("resetAnimatorPosition", resetAnimatorPosition);
    v.Field("clipIdle", clipIdle);
    v.Field("clipHit", clipHit);
    v.Field("clipDestroyed", clipDestroyed);
    v.Field("clipAttack", clipAttack);
    v.Field("clipMove", clipMove);
    v.Field("clipSpawn", clipSpawn);
    v.Field("clipDestination", clipDestination);
    v.Field("clipConstruct", clipConstruct);
    v.Field("clipDeconstruct", clipDeconstruct);
    v.Field("attackDelay", attackDelay);
}

void UnitAnimation::Awake() {
    // OnEnable writes this pose back, so it has to be captured before the clips can move the
    // object.
    defaultPos_ = transform()->localPosition();
    defaultRot_ = transform()->localRotation();
    engine::Animator* animator = anim.get();
    if (animator == nullptr) {
        engine::Debug::LogWarning("Animator component is not assigned for UnitAnimation");
        // Leaving here also skips the registration below, so the unit gets no wrapper from this
        // component and its attackDelay has no effect.
        return;
    }
    // The keys have to match the controller's placeholder clip names exactly, or that clip is not
    // replaced.
    animator->SetOverrides({{"DummyIdle", clipIdle},
                            {"DummyHit", clipHit},
                            {"DummyAttack", clipAttack},
                            {"DummyMove", clipMove},
                            {"DummySpawn", clipSpawn},
                            {"DummyDestroyed", clipDestroyed},
                            {"DummyDestination", clipDestination},
                            {"DummyConstruct", clipConstruct},
                            {"DummyDeconstruct", clipDeconstruct}});
    if (Unit* unit = GetComponent<Unit>()) {
        unit->SetUnitAnimation(this);
    }
}

void UnitAnimation::OnEnable() {
    engine::Animator* animator = anim.get();
    if (animator == nullptr) {
        return;
    }
    // Nothing else here resets these bools; without this a reused object would come back still in
    // its death or arrival state.
    animator->SetBool("Destroyed", false);
    animator->SetBool("Destination", false);
    if (resetAnimatorPosition) {
        transform()->SetLocalPositionAndRotation(defaultPos_, defaultRot_);
    }
    animator->Rebind();
}

void UnitAnimation::PlayMove(float speed) {
    if (engine::Animator* animator = anim.get()) {
        animator->SetFloat("Speed", speed);
    }
}

void UnitAnimation::PlaySpawn() {
    if (engine::Animator* animator = anim.get(); animator != nullptr && clipSpawn.IsSet()) {
        animator->SetTrigger("Spawn");
    }
}

void UnitAnimation::PlayHit() {
    if (engine::Animator* animator = anim.get(); animator != nullptr && clipHit.IsSet()) {
        animator->SetTrigger("Hit");
    }
}

float UnitAnimation::PlayDestroyed() {
    engine::Animator* animator = anim.get();
    if (animator == nullptr || !clipDestroyed.IsSet()) {
        return 0;
    }
    animator->SetBool("Destroyed", true);
    // The length lets the caller keep the object until the clip has played; the 0 above means
    // there is nothing to wait for.
    return clipDestroyed.length;
}

float UnitAnimation::PlayDestination() {
    engine::Animator* animator = anim.get();
    if (animator == nullptr || !clipDestination.IsSet()) {
        return 0;
    }
    animator->SetBool("Destination", true);
    return clipDestination.length;
}

void UnitAnimation::PlayConstruct() {
    if (engine::Animator* animator = anim.get(); animator != nullptr && clipConstruct.IsSet()) {
        animator->SetTrigger("Construct");
    }
}

void UnitAnimation::PlayDeconstruct() {
    if (engine::Animator* animator = anim.get(); animator != nullptr && clipDeconstruct.IsSet()) {
        animator->SetTrigger("Deconstruct");
    }
}

float UnitAnimation::PlayAttack() {
    if (engine::Animator* animator = anim.get(); animator != nullptr && clipAttack.IsSet()) {
        animator->SetTrigger("Attack");
    }
    // Returned even without an animator or attack clip: an attackDelay of 0.3 holds the volley
    // back 0.3 seconds either way.
    return attackDelay;
}

}  // namespace game
