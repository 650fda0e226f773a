#pragma once

// Animation state as data: a controller names its states and the clips they
// play (with their lengths); an animator holds named trigger, bool and float
// parameters, the current state, and an override that swaps placeholder clips
// for real ones. It works headless; posing transforms from keyframes is the
// renderer's business and not done here.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/FieldVisitor.h"
#include "platform/scene/GameObject.h"

namespace engine {

struct AnimationClip {
    std::string name;  // empty: no clip
    float length = 0;  // seconds

    bool IsSet() const { return !name.empty(); }
    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("length", length);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // the clip it plays, by name (may be a placeholder)
    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
    }
};

struct AnimatorController {
    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimationClip> clips;
    void Fields(FieldVisitor& v) {
        v.Field("states", states);
        v.Field("clips", clips);
    }
    const AnimationClip* FindClip(std::string_view name) const;
};

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
  public:
    AnimatorController controller;

    void Fields(FieldVisitor& visitor) override;
    void Awake() override { Rebind(); }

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
    // Length of the clip that name stands for; 0 when there is none.
    float GetClipLength(std::string_view name) const;

    // Enters a state by name; false (and nothing changes) when there is none.
    bool Play(std::string_view stateName);
    const std::string& currentState() const { return currentState_; }
    // The clip the current state plays, after the override; nullptr when none.
    const AnimationClip* currentClip() const;

    // Back to the default state with every parameter cleared; the override stays.
    void Rebind();
    int rebindCount() const { return rebindCount_; }

  private:
    template <class V>
    static V Read(const std::map<std::string, V, std::less<>>& map, const std::string& name,
                  V fallback) {
        auto it = map.find(name);
        return it == map.end() ? fallback : it->second;
    }

    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<std::pair<std::string, AnimationClip>> overrides_;
    std::string currentState_;
    int rebindCount_ = 0;
};

}  // namespace engine
