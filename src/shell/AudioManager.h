#pragma once

// The battle's sound: one component per process that answers the hub's
// events with a clip on a pool of ten sources of its own, or with a named
// item of the sound bank, plays the background-music list, and holds the
// effect and music volumes that the sound toggle sets.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class AudioManager : public engine::Behaviour {
    ENGINE_COMPONENT(AudioManager)
  public:
    static inline engine::Ref<AudioManager> instance;
    static constexpr float kDefaultVolume = 0.75f;
    static inline float musicVolume = kDefaultVolume;
    static inline float sfxVolume = kDefaultVolume;
    static constexpr int kPoolSize = 10;

    bool dontDestroyOnLoad = true;
    bool playMusic = true;
    // Clips by asset path ("sounds/music/battle1.ogg").
    std::vector<std::string> musicList;
    bool shuffle = false;
    // The next music track in order.
    int currentTrackID = 0;

    // Run time: made by the manager itself.
    engine::Ref<engine::AudioSource> musicSource;
    std::vector<engine::Ref<engine::AudioSource>> audioSourceList;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::Transform> thisT;

    // The events' clips, by asset path; an empty one plays nothing.
    std::string lostLifeSound;
    std::string waveClearedSound;
    std::string towerDestroyedSound;
    std::string towerConstructedSound;
    std::string abilityActivatedSound;
    std::string energyFullSound;
    std::string fpsModeSound;
    std::string fpsReloadSound;
    std::string fpsSwitchWeaponSound;
    std::string perkPurchasedSound;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // Makes the manager on an object of its own when there is none.
    static void Init();
    // Plays the clip on the pool, making the manager first when needed.
    static void PlaySound(engine::AudioClip* clip);
    static void SetSFXVolume(float value);
    static void SetMusicVolume(float value);
    static float GetSFXVolume() { return sfxVolume; }
    static float GetMusicVolume() { return musicVolume; }

    void _PlaySound(engine::AudioClip* clip);
    // Asks the sound bank for the named item.
    void _PlaySoundNew(std::string_view name);

    // The clip fields with their names (for the field list, content checks
    // and tests), of a manager or a const one.
    template <class Self>
    static auto ClipFieldsOf(Self& self) {
        using Path = decltype(&self.lostLifeSound);
        return std::array<std::pair<const char*, Path>, 10>{{
            {"lostLifeSound", &self.lostLifeSound},
            {"waveClearedSound", &self.waveClearedSound},
            {"towerDestroyedSound", &self.towerDestroyedSound},
            {"towerConstructedSound", &self.towerConstructedSound},
            {"abilityActivatedSound", &self.abilityActivatedSound},
            {"energyFullSound", &self.energyFullSound},
            {"fpsModeSound", &self.fpsModeSound},
            {"fpsReloadSound", &self.fpsReloadSound},
            {"fpsSwitchWeaponSound", &self.fpsSwitchWeaponSound},
            {"perkPurchasedSound", &self.perkPurchasedSound},
        }};
    }

    // No manager, the default volumes, the listener at full volume: a fresh
    // process, for test fixtures.
    static void ResetProcessState();

  private:
    void PlayClipField(const std::string& path);
    void PlayTrack(int index);

    // A copy made while another manager lives: its object goes at the end
    // of the frame, and until then it must not answer events.
    bool duplicate_ = false;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace game
