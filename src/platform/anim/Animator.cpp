#include "platform/anim/Animator.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const AnimationClip& clip : clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

void Animator::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("controller", controller);
}

bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) {
        return false;
    }
    it->second = false;
    return true;
}

void Animator::SetOverrides(std::vector<std::pair<std::string, AnimationClip>> overrides) {
    overrides_ = std::move(overrides);
}

const AnimationClip* Animator::ResolveClip(std::string_view name) const {
    for (const auto& [placeholder, clip] : overrides_) {
        if (placeholder == name) {
            return clip.IsSet() ? &clip : nullptr;
        }
    }
    return controller.FindClip(name);
}

float Animator::GetClipLength(std::string_view name) const {
    const AnimationClip* clip = ResolveClip(name);
    return clip != nullptr ? clip->length : 0.0f;
}

bool Animator::Play(std::string_view stateName) {
    for (const AnimatorState& state : controller.states) {
        if (state.name == stateName) {
            currentState_ = state.name;
            return true;
        }
    }
    return false;
}

const AnimationClip* Animator::currentClip() const {
    for (const AnimatorState& state : controller.states) {
        if (state.name == currentState_) {
            return ResolveClip(state.clip);
        }
    }
    return nullptr;
}

void Animator::Rebind() {
    triggers_.clear();
    bools_.clear();
    floats_.clear();
    currentState_ = controller.states.empty() ? std::string() : controller.states.front().name;
    ++rebindCount_;
}

}  // namespace engine
