#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Plays one clip at a time (2D: position plays no part). Without an audio
// device it plays silently: isPlaying is true for the clip's length on the
// unscaled clock (always, while looping), so game logic that waits for a
// sound behaves the same. A streamed clip (music, see AudioClip) plays on the
// mixer's one stream.
class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource() = default;

    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    bool ignoreListenerVolume = false;
    // The sound rings out when its object is disabled or destroyed (a shot
    // on a projectile that hits before its sound ends). A sound started in
    // the same frame is still cut: an object parked as soon as it is made
    // (a pool filling up) stays silent.
    bool playToEnd = false;
    // At most this many sounds of the clip at once, 0 for no limit: a rapid
    // gun drowns everything else without it. A play beyond the limit is
    // silent, though the source still counts as playing.
    int maxVoices = 0;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    AudioClip* clip() const { return clip_; }
    // The clip's asset path as content names it, even when it failed to load.
    const std::string& clipPath() const { return clipPath_; }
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
    std::uint64_t stream_ = 0;  // this source's turn on the mixer's stream, 0 for none
    bool playing_ = false;
    double startedAt_ = 0;
    std::uint64_t startedInFrame_ = 0;

    bool OwnsStream() const;
};

}  // namespace engine
