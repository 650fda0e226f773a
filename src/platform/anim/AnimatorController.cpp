/*
 * Lists a condition's fields for a visitor and looks up clips and states by exact name, the first
 * match winning.
 */
#include "platform/anim/AnimatorController.h"

namespace engine {

void AnimatorCondition::Fields(FieldVisitor& v) {
    v.Field("mode", mode);
    v.Field("parameter", parameter);
    v.Field("flag", flag);
    v.Field("threshold", threshold);
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const AnimationClip& clip : clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

// Points into states, so the result is valid only until that vector changes.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& state : states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

}  // namespace engine
