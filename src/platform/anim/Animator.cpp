/*
 * Plays clips through a state machine. Update picks the clock, and Advance moves the state time,
 * lets TakeTransition switch state, then poses from whichever state is current by then, so a new
 * state shows its first pose in the same frame. The current state is kept by name and looked up in
 * the controller when needed. Clips go through ResolveClip, where overrides win over the
 * controller's own.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/runtime/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

void Animator::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    // Setup only: parameters, overrides and the current state are not visited.
    visitor.Field("controller", controller);
    visitor.Field("updateMode", updateMode);
    visitor.Field("speed", speed);
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                           : Time::deltaTime());
}

void Animator::Advance(float seconds) {
    const AnimatorState* state = controller.FindState(currentState_);
    // TakeTransition uses the current state without checking it, so this return must come first.
    if (state == nullptr) {
        return;
    }
    // The speeds multiply: 0.1 s at speed 2 in a state of speed 0.5 adds 0.1 s. A negative product
    // plays backwards, and the clamp stops it at the start.
    stateTime_ = std::max(0.0f, stateTime_ + seconds * speed * state->speed);
    TakeTransition();
    ApplyPose();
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

// The pointer leads into overrides_ or the controller's clips, so it must not be kept across a
// change to either.
const AnimationClip* Animator::ResolveClip(std::string_view name) const {
    for (const auto& [placeholder, clip] : overrides_) {
        if (placeholder == name) {
            // An override whose clip is not set gives no clip at all, rather than falling back to
            // the controller's.
            return clip.IsSet() ? &clip : nullptr;
        }
    }
    return controller.FindClip(name);
}

float Animator::GetClipLength(std::string_view name) const {
    const AnimationClip* clip = ResolveClip(name);
    return clip != nullptr ? clip->duration() : 0.0f;
}

bool Animator::Play(std::string_view stateName) {
    const AnimatorState* state = controller.FindState(stateName);
    if (state == nullptr) {
        return false;
    }
    currentState_ = state->name;
    stateTime_ = 0;
    return true;
}

const AnimationClip* Animator::currentClip() const {
    const AnimatorState* state = controller.FindState(currentState_);
    return state != nullptr ? ResolveClip(state->clip) : nullptr;
}

float Animator::normalizedTime() const {
    const AnimationClip* clip = currentClip();
    float span = clip != nullptr ? clip->duration() : 0.0f;
    return span > 0 ? stateTime_ / span : 0.0f;
}

void Animator::Rebind() {
    // Every parameter back to its default, which reads exactly as one never
    // set. The entries stay, so that a pooled unit coming back (which rebinds
    // as it is enabled) sets its parameters again without allocating.
    for (auto& [name, set] : triggers_) {
        set = false;
    }
    for (auto& [name, value] : bools_) {
        value = false;
    }
    for (auto& [name, value] : floats_) {
        value = 0.0f;
    }
    // Without states the name is empty, FindState finds nothing and Advance does nothing.
    currentState_ = controller.states.empty() ? std::string() : controller.states.front().name;
    stateTime_ = 0;
    ++rebindCount_;
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    // With exitTime 0.75 and a 2 s clip this passes from 1.5 s on. Without a clip the time reads
    // 0, so an exit time above 0 is never reached.
    if (transition.hasExitTime && normalizedTime() < transition.exitTime) {
        return false;
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        // Stays false for a mode outside the cases, which blocks the transition.
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::Trigger:
                holds = GetTrigger(condition.parameter);
                break;
            case AnimatorConditionMode::BoolEquals:
                holds = GetBool(condition.parameter) == condition.flag;
                break;
            case AnimatorConditionMode::Greater:
                // Both comparisons are strict: a value equal to the threshold satisfies neither
                // Greater nor Less.
                holds = GetFloat(condition.parameter) > condition.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = GetFloat(condition.parameter) < condition.threshold;
                break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Triggers are cleared only here, once the whole transition has held, so one blocked by another
// condition keeps its trigger set.
void Animator::Fire(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        if (condition.mode == AnimatorConditionMode::Trigger) {
            ConsumeTrigger(condition.parameter);
        }
    }
    Play(transition.to);
}

bool Animator::Leads(const AnimatorTransition& transition) {
    if (controller.FindState(transition.to) != nullptr) {
        return true;
    }
    WarnOnce("no state named '" + transition.to + "' for a transition from '" + currentState_ +
             "'");
    return false;
}

void Animator::WarnOnce(const std::string& problem) {
    // The text itself is the key, and Rebind does not clear the set.
    if (reported_.insert(problem).second) {
        Debug::LogWarning("Animator on '" + gameObject()->Path() + "': " + problem);
    }
}

bool Animator::TakeTransition() {
    for (const AnimatorTransition& transition : controller.anyStateTransitions) {
        // Leads comes last, so a missing target is reported only when the transition would
        // otherwise fire; the search then goes on.
        if ((transition.canTransitionToSelf || transition.to != currentState_) &&
            Holds(transition) && Leads(transition)) {
            Fire(transition);
            return true;
        }
    }
    const AnimatorState* state = controller.FindState(currentState_);
    for (const AnimatorTransition& transition : state->transitions) {
        // canTransitionToSelf is not consulted here: a state's own transition may restart it.
        if (Holds(transition) && Leads(transition)) {
            Fire(transition);
            return true;
        }
    }
    return false;
}

void Animator::ApplyPose() {
    const AnimationClip* clip = currentClip();
    // Nothing is written in this case, so the objects keep their last pose.
    if (clip == nullptr || clip->tracks.empty()) {
        return;
    }
    std::vector<std::size_t> missing;
    clip->Apply(*transform(), clip->ClipTime(stateTime_), missing);
    for (std::size_t index : missing) {
        const AnimationTrack& track = clip->tracks[index];
        WarnOnce("clip '" + clip->name + "' has no target '" + track.path + "'" +
                 (track.property == AnimatedProperty::MaterialColor ? " with a MeshRenderer" : ""));
    }
}

}  // namespace engine
