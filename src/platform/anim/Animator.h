#pragma once

// Plays an animator controller on its object: it holds named trigger, bool and
// float parameters, the current state and how long it has played, and an
// override that swaps placeholder clips for real ones. Every frame it advances
// the current state on its clock, takes the first transition whose conditions
// hold, and poses the objects below it from the state's clip. It works
// headless; drawing the pose is the renderer's business.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/FieldVisitor.h"
#include "platform/scene/GameObject.h"

namespace engine {

enum class AnimatorUpdateMode {
    Normal = 0,        // the game clock: stops at time scale 0
    UnscaledTime = 1,  // real frame time: interface animators run while paused
};

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
  public:
    AnimatorController controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;  // playback rate of every state

    void Fields(FieldVisitor& visitor) override;
    void Awake() override { Rebind(); }
    void Update() override;

    // Plays on by this many seconds of the animator's clock (before the speed
    // multipliers), as a frame does: the state advances, at most one
    // transition fires, and the pose is applied.
    void Advance(float seconds);

    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_[name] = false; }
    bool GetTrigger(const std::string& name) const { return Read(triggers_, name, false); }
    // Reads a set trigger and clears it, as a state transition does.
    bool ConsumeTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const { return Read(bools_, name, false); }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }

    // Placeholder clip name to the clip that replaces it. Replaces any earlier override.
    void SetOverrides(std::vector<std::pair<std::string, AnimationClip>> overrides);
    // The clip a placeholder or clip name stands for after the override, or nullptr.
    const AnimationClip* ResolveClip(std::string_view name) const;
    // The controller's own clip of exactly that name (no override), or nullptr.
    const AnimationClip* GetClip(std::string_view name) const { return controller.FindClip(name); }
    // Length of the clip that name stands for; 0 when there is none.
    float GetClipLength(std::string_view name) const;

    // Enters a state by name from its start (also when it is the current one);
    // false (and nothing changes) when there is none.
    bool Play(std::string_view stateName);
    const std::string& currentState() const { return currentState_; }
    const std::string& GetCurrentStateName() const { return currentState_; }
    // The clip the current state plays, after the override; nullptr when none.
    const AnimationClip* currentClip() const;
    // Seconds the current state has played (after the speed multipliers).
    float stateTime() const { return stateTime_; }
    // How far the current state has played in lengths of its clip: 0.5 is
    // halfway, 2.5 halfway through the third loop. A clip that does not loop
    // keeps counting past 1 while it holds its last pose. 0 without a clip.
    float normalizedTime() const;

    // Back to the default state from its start with every parameter cleared;
    // the override stays.
    void Rebind();
    int rebindCount() const { return rebindCount_; }

  private:
    template <class V>
    static V Read(const std::map<std::string, V, std::less<>>& map, const std::string& name,
                  V fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }

    bool Holds(const AnimatorTransition& transition) const;
    // True when the transition's target state exists; warns once otherwise.
    bool Leads(const AnimatorTransition& transition);
    void Fire(const AnimatorTransition& transition);
    // Takes the first transition that holds; false when none does.
    bool TakeTransition();
    void ApplyPose();
    void WarnOnce(const std::string& problem);

    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<std::pair<std::string, AnimationClip>> overrides_;
    std::string currentState_;
    float stateTime_ = 0;
    int rebindCount_ = 0;
    // Content problems already reported, so a broken track or transition
    // warns once rather than every frame.
    std::set<std::string> reported_;
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 1})
