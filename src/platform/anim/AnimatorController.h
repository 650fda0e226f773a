#pragma once

// The state machine of an animator as data: states that play clips by name,
// transitions between them guarded by the animator's named parameters, and
// the clips themselves (which may be placeholders an override replaces).

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/FieldVisitor.h"

namespace engine {

enum class AnimatorConditionMode {
    Trigger = 0,     // the trigger `parameter` is set (firing consumes it)
    BoolEquals = 1,  // the bool `parameter` equals `flag`
    Greater = 2,     // the float `parameter` is above `threshold`
    Less = 3,        // the float `parameter` is below `threshold`
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    std::string parameter;
    bool flag = true;
    float threshold = 0;
    void Fields(FieldVisitor& v);
};

struct AnimatorTransition {
    std::string to;                             // the state it enters
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time it also waits until the state it leaves has played
    // that far (normalized: 1 is one full length of its clip).
    bool hasExitTime = false;
    float exitTime = 1;
    // Only for transitions from any state: whether it may restart the state it
    // leads to while that state plays. Off, a bool-guarded transition from any
    // state would restart its target every frame the bool holds.
    bool canTransitionToSelf = false;
    void Fields(FieldVisitor& v) {
        v.Field("to", to);
        v.Field("conditions", conditions);
        v.Field("hasExitTime", hasExitTime);
        v.Field("exitTime", exitTime);
        v.Field("canTransitionToSelf", canTransitionToSelf);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // the clip it plays, by name (may be a placeholder)
    float speed = 1;   // multiplies the animator's speed while in this state
    // Checked in order. The empty initializer keeps {"Idle", "DummyIdle"} warning-free.
    std::vector<AnimatorTransition> transitions = {};
    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("speed", speed);
        v.Field("transitions", transitions);
    }
};

struct AnimatorController {
    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimationClip> clips;
    // Checked before the current state's own transitions, whatever it is.
    std::vector<AnimatorTransition> anyStateTransitions;
    void Fields(FieldVisitor& v) {
        v.Field("states", states);
        v.Field("clips", clips);
        v.Field("anyStateTransitions", anyStateTransitions);
    }
    const AnimationClip* FindClip(std::string_view name) const;
    const AnimatorState* FindState(std::string_view name) const;
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatorConditionMode, {"Trigger", 0}, {"BoolEquals", 1}, {"Greater", 2},
            {"Less", 3})
