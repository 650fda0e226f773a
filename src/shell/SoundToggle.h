#pragma once

// The start screen's sound switch: a button whose label says whether sound
// is on. The setting is the save store's "Audio" (1 on, 0 off; never written
// counts as on), applied to both volumes when the control is made, so a
// player who turned sound off finds it off at the next start.

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class Text;
}

namespace game {

class SoundToggle : public engine::Behaviour {
    ENGINE_COMPONENT(SoundToggle)
  public:
    static constexpr const char* kAudioKey = "Audio";
    static constexpr const char* kOnText = "Sound On";
    static constexpr const char* kOffText = "Sound Off";
    // The sound bank's item played after each switch (heard only when on).
    static constexpr const char* kClickItem = "Click";

    // The label; when unset, the child named "Text".
    engine::Ref<engine::ui::Text> label;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Stored 1: store 0, "Sound Off", both volumes 0. Stored 0: store 1,
    // "Sound On", both volumes 1. Any other value: nothing.
    void AudioControlFc();
    // Shows and applies the stored setting without changing it.
    void ApplyStoredSetting();
    // The stored setting, 1 when it was never written.
    static int StoredSetting();

  private:
    void Show(int setting);
    engine::Subscription click_;
};

}  // namespace game
