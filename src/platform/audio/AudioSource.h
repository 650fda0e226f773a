#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Plays one clip at a time (2D: position plays no part). Without an audio
// device it plays silently: isPlaying is true for the clip's length on the
// unscaled clock (always, while looping), so game logic that waits for a
// sound behaves the same.
class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource() = default;

    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    bool ignoreListenerVolume = false;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    AudioClip* clip() const { return clip_; }
    void SetClip(AudioClip* clip);

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays a clip once over whatever the source plays, at a volume factor.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);

    // The volume sent to the mixer: volume, listener and mute together.
    float effectiveVolume() const;

  private:
    std::string clipPath_;  // the clip as content names it
    AudioClip* clip_ = nullptr;
    // Run time only: a clone starts silent.
    int channel_ = -1;
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
