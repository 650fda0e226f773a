/*
 * Flips the stored sound setting on a button click and carries it to the label and both
 * AudioManager volumes. Awake applies the stored value without saving; a click saves the opposite
 * value first, and both paths end in Show.
 */
#include "shell/SoundToggle.h"

#include "platform/audio/SoundBank.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SoundToggle)

void SoundToggle::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("label", label);
}

// The label is looked up before the setting is applied, since Show skips the text when there is
// none.
void SoundToggle::Awake() {
    if (!label) {
        if (engine::Transform* child = transform()->Find("Text")) {
            label = child->gameObject()->GetComponent<engine::ui::Text>();
        }
    }
    ApplyStoredSetting();
}

void SoundToggle::OnEnable() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        click_ = button->onClick.Subscribe([this] { AudioControlFc(); });
    }
}

void SoundToggle::OnDisable() {
    click_.Reset();
}

int SoundToggle::StoredSetting() {
    return engine::SaveStore::LoadInt(kAudioKey, 1);
}

void SoundToggle::AudioControlFc() {
    const int stored = StoredSetting();
    // A stored value such as 2 is left untouched, and the click then has no effect.
    if (stored != 0 && stored != 1) {
        return;
    }
    const int setting = stored == 1 ? 0 : 1;
    // A store that cannot be written has logged why; the switch still acts
    // for this run.
    (void)engine::SaveStore::Save(kAudioKey, setting);
    // Volumes change before the click sound is requested, so switching on is audible.
    Show(setting);
    engine::SoundBank::Play(kClickItem);
}

void SoundToggle::ApplyStoredSetting() {
    const int stored = StoredSetting();
    if (stored == 0 || stored == 1) {
        Show(stored);
    }
}

void SoundToggle::Show(int setting) {
    if (engine::ui::Text* text = label.get()) {
        text->text = setting == 1 ? kOnText : kOffText;
    }
    // These replace AudioManager's default of 0.75, whether or not a manager exists yet.
    const float volume = setting == 1 ? 1.0f : 0.0f;
    AudioManager::SetSFXVolume(volume);
    AudioManager::SetMusicVolume(volume);
}

}  // namespace game
