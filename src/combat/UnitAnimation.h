#pragma once

// The animation wrapper beside a unit: it maps the controller's placeholder
// clips onto this unit's own clips and drives the animator's parameters.

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"

namespace game {

class UnitAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(UnitAnimation)
  public:
    engine::Ref<engine::Animator> anim;
    bool resetAnimatorPosition = true;
    engine::AnimationClip clipIdle;
    engine::AnimationClip clipHit;
    engine::AnimationClip clipDestroyed;
    engine::AnimationClip clipAttack;
    engine::AnimationClip clipMove;
    engine::AnimationClip clipSpawn;
    engine::AnimationClip clipDestination;
    engine::AnimationClip clipConstruct;
    engine::AnimationClip clipDeconstruct;
    float attackDelay = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    void PlayMove(float speed);
    void PlaySpawn();
    void PlayHit();
    float PlayDestroyed();
    float PlayDestination();
    void PlayConstruct();
    void PlayDeconstruct();
    float PlayAttack();

  private:
    engine::Vector3 defaultPos_;
    engine::Quaternion defaultRot_;
};

}  // namespace game
