/*
 * Answers battle events with sounds and keeps background music running through one registered
 * manager. Awake claims the static instance and builds the sources, OnEnable subscribes to the
 * events, and Update starts another track when the music source falls silent. Event sounds take
 * one of two routes: a clip path played on the manager's own pool, or a name handed to the sound
 * bank. Both volumes are static, so they can be set before a manager exists and are picked up when
 * one wakes.
 */
#include "shell/AudioManager.h"

#include "battle/Rampart.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Random.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AudioManager)

void AudioManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("dontDestroyOnLoad", dontDestroyOnLoad);
    v.Field("playMusic", playMusic);
    v.Field("musicList", musicList);
    v.Field("shuffle", shuffle);
    v.Field("currentTrackID", currentTrackID);
    // The pointers lead to this manager's own members, not to copies. A new clip field has to be
    // added to ClipFieldsOf to be visited here.
    for (auto [name, path] : ClipFieldsOf(*this)) {
        v.Field(name, *path);
    }
}

// The instance check comes first so that a second manager builds no sources and leaves the volume
// alone. Its duplicate_ flag then keeps OnEnable and Update idle until the object is gone.
void AudioManager::Awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    thisObj = gameObject();
    thisT = transform();
    if (dontDestroyOnLoad) {
        engine::DontDestroyOnLoad(gameObject());
    }

    if (playMusic && !musicList.empty()) {
        // Every track read now, not when it comes up in the middle of a battle.
        for (const std::string& track : musicList) {
            engine::AudioClip::Load(track);
        }
        // Looping is off because Update relies on the source stopping to move on to another track.
        // The listener carries the effect volume, so the music ignores it and follows musicVolume
        // alone.
        engine::AudioSource* music = gameObject()->AddComponent<engine::AudioSource>();
        music->loop = false;
        music->volume = musicVolume;
        music->ignoreListenerVolume = true;
        musicSource = music;
        if (shuffle) {
            currentTrackID = engine::Random::Range(0, static_cast<int>(musicList.size()));
        }
        PlayTrack(currentTrackID);
    }

    // The pool is rebuilt from empty as child objects AudioSource1 to AudioSource10, placed at the
    // manager's own position. Their order matters: _PlaySound searches from the front.
    audioSourceList.clear();
    for (int i = 1; i <= kPoolSize; ++i) {
        engine::GameObject* object = engine::GameObject::Create("AudioSource" + std::to_string(i));
        auto* source = object->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        object->transform()->SetParent(transform());
        object->transform()->SetLocalPosition(engine::Vector3::zero());
        audioSourceList.emplace_back(source);
    }

    engine::AudioListener::SetVolume(sfxVolume);
}

// Only the registered manager clears the reference; a duplicate being destroyed must leave the
// living one in place.
void AudioManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// The callbacks capture this, so their handles are kept in subscriptions_ and dropped in
// OnDisable; otherwise an event could call into a disabled or destroyed manager.
void AudioManager::OnEnable() {
    if (duplicate_) {
        return;
    }
    // Only a loss sounds: a change of -1 plays the clip, +1 or 0 does not.
    subscriptions_.push_back(Rampart::onLifeE.Subscribe([this](int valueChanged) {
        if (valueChanged < 0) {
            PlayClipField(lostLifeSound);
        }
    }));
    subscriptions_.push_back(Rampart::onGameOverE.Subscribe(
        [this](bool playerWon) { _PlaySoundNew(playerWon ? "Victory" : "Lose"); }));
    subscriptions_.push_back(
        Rampart::onNewWaveE.Subscribe([this](int) { _PlaySoundNew("NewWave"); }));
    subscriptions_.push_back(
        Rampart::onWaveClearedE.Subscribe([this](int) { PlayClipField(waveClearedSound); }));
    subscriptions_.push_back(
        Rampart::onCreepDestinationE.Subscribe([this](UnitCreep*) { _PlaySoundNew("CreepEnd"); }));
    subscriptions_.push_back(Rampart::onTowerDestroyedE.Subscribe(
        [this](UnitTower*) { PlayClipField(towerDestroyedSound); }));
    subscriptions_.push_back(
        Rampart::onTowerConstructingE.Subscribe([this](UnitTower*) { _PlaySoundNew("Buiding"); }));
    subscriptions_.push_back(Rampart::onTowerConstructedE.Subscribe(
        [this](UnitTower*) { PlayClipField(towerConstructedSound); }));
    subscriptions_.push_back(
        Rampart::onTowerUpgradedE.Subscribe([this](UnitTower*) { _PlaySoundNew("UpgradeTower"); }));
    subscriptions_.push_back(
        Rampart::onTowerSoldE.Subscribe([this](UnitTower*) { _PlaySoundNew("Sell"); }));
    subscriptions_.push_back(Rampart::onAbilityActivatedE.Subscribe(
        [this](Ability*) { PlayClipField(abilityActivatedSound); }));
    subscriptions_.push_back(
        Rampart::onEnergyFullE.Subscribe([this] { PlayClipField(energyFullSound); }));
    subscriptions_.push_back(
        Rampart::onFPSModeE.Subscribe([this](bool) { PlayClipField(fpsModeSound); }));
    // The event carries a flag, and only a true one, the start of a reload, plays the clip.
    subscriptions_.push_back(Rampart::onFPSReloadE.Subscribe([this](bool starts) {
        if (starts) {
            PlayClipField(fpsReloadSound);
        }
    }));
    subscriptions_.push_back(
        Rampart::onFPSSwitchWeaponE.Subscribe([this] { PlayClipField(fpsSwitchWeaponSound); }));
    subscriptions_.push_back(
        Rampart::onPerkPurchasedE.Subscribe([this](Perk*) { PlayClipField(perkPurchasedSound); }));
}

void AudioManager::OnDisable() {
    subscriptions_.clear();
}

void AudioManager::Update() {
    engine::AudioSource* music = musicSource.get();
    if (duplicate_ || music == nullptr || music->isPlaying() || musicList.empty()) {
        return;
    }
    const int count = static_cast<int>(musicList.size());
    if (shuffle) {
        PlayTrack(engine::Random::Range(0, count));
        return;
    }
    // The field is advanced before playing and wraps at the end: with three tracks, 2 is played
    // and currentTrackID becomes 0.
    const int track = currentTrackID;
    currentTrackID = (currentTrackID + 1) % count;
    PlayTrack(track);
}

// The range check also covers a currentTrackID set from outside that does not fit the list; such
// an index leaves the source as it was.
void AudioManager::PlayTrack(int index) {
    engine::AudioSource* music = musicSource.get();
    if (music == nullptr || index < 0 || index >= static_cast<int>(musicList.size())) {
        return;
    }
    music->SetClip(engine::AudioClip::Load(musicList[static_cast<std::size_t>(index)]));
    music->Play();
}

// A manager made this way starts with an empty music list and empty clip paths, so events tied to
// clip fields stay silent while those naming a bank item still reach the bank.
void AudioManager::Init() {
    if (instance) {
        return;
    }
    engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
}

void AudioManager::PlaySound(engine::AudioClip* clip) {
    Init();
    if (AudioManager* manager = instance.get()) {
        manager->_PlaySound(clip);
    }
}

// Setting the listener directly makes the change take effect even when no manager exists.
void AudioManager::SetSFXVolume(float value) {
    sfxVolume = value;
    engine::AudioListener::SetVolume(value);
}

// Without a music source the value is only stored; Awake gives it to the source it creates.
void AudioManager::SetMusicVolume(float value) {
    musicVolume = value;
    if (AudioManager* manager = instance.get()) {
        if (engine::AudioSource* music = manager->musicSource.get()) {
            music->volume = value;
        }
    }
}

// Takes the first idle source in pool order, so overlapping sounds spread over the ten. References
// to destroyed sources are skipped, and a null clip plays nothing.
void AudioManager::_PlaySound(engine::AudioClip* clip) {
    if (clip == nullptr || audioSourceList.empty()) {
        return;
    }
    engine::AudioSource* chosen = nullptr;
    for (const engine::Ref<engine::AudioSource>& ref : audioSourceList) {
        engine::AudioSource* source = ref.get();
        if (source != nullptr && !source->isPlaying()) {
            chosen = source;
            break;
        }
    }
    // All busy: the first one is cut off.
    if (chosen == nullptr) {
        chosen = audioSourceList.front().get();
    }
    if (chosen != nullptr) {
        chosen->SetClip(clip);
        chosen->Play();
    }
}

void AudioManager::_PlaySoundNew(std::string_view name) {
    engine::SoundBank::Play(name);
}

// The empty path is stopped before loading; a load that yields null is caught in _PlaySound.
void AudioManager::PlayClipField(const std::string& path) {
    if (!path.empty()) {
        _PlaySound(engine::AudioClip::Load(path));
    }
}

// Only the reference is dropped here; a manager object still alive is not destroyed.
void AudioManager::ResetProcessState() {
    instance = nullptr;
    musicVolume = kDefaultVolume;
    sfxVolume = kDefaultVolume;
    // The effect volume lives in the listener until a manager sets it.
    engine::AudioListener::Reset();
}

}  // namespace game
