#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/runtime/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

namespace {

// Who plays on the mixer's one stream: each start of a streamed clip takes a
// new turn, so a source whose turn has passed knows the stream is not its own.
std::uint64_t gStreamTurn = 0;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// How many mixer channels play the samples now.
int VoicesOf(Mix_Chunk* chunk) {
    int voices = 0;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        voices += Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk ? 1 : 0;
    }
    return voices;
}

}  // namespace

void AudioSource::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    std::string before = clipPath_;
    visitor.Field("clip", clipPath_);
    visitor.Field("volume", volume);
    visitor.Field("loop", loop);
    visitor.Field("playOnAwake", playOnAwake);
    visitor.Field("mute", mute);
    visitor.Field("ignoreListenerVolume", ignoreListenerVolume);
    visitor.Field("playToEnd", playToEnd);
    visitor.Field("maxVoices", maxVoices);
    // A clip named by content is looked up when the name arrives.
    if (clipPath_ != before || (clip_ == nullptr && !clipPath_.empty())) {
        clip_ = clipPath_.empty() ? nullptr : AudioClip::Load(clipPath_);
    }
}

void AudioSource::SetClip(AudioClip* clip) {
    clip_ = clip;
    // Assigned, not built: the kept string's room serves the next clip.
    if (clip != nullptr) {
        clipPath_ = clip->name();
    } else {
        clipPath_.clear();
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    if (playToEnd && Time::frameCount() != startedInFrame_) {
        // Let the mixer finish the sound; this source is done with it.
        channel_ = -1;
        stream_ = 0;
        playing_ = false;
        return;
    }
    Stop();
}

float AudioSource::effectiveVolume() const {
    if (mute) {
        return 0;
    }
    float v = std::clamp(volume, 0.0f, 1.0f);
    return ignoreListenerVolume ? v : v * AudioListener::volume();
}

bool AudioSource::OwnsStream() const {
    return stream_ != 0 && stream_ == gStreamTurn;
}

void AudioSource::Play() {
    Stop();
    if (clip_ == nullptr) {
        return;
    }
    playing_ = true;
    startedAt_ = Time::unscaledTimeAsDouble();
    startedInFrame_ = Time::frameCount();
    if (!AudioDevice::isOpen()) {
        return;
    }
    if (clip_->streamed()) {
        if (Mix_Music* music = clip_->music()) {
            // 1 play, or endless: the mixer counts plays, not repeats.
            if (Mix_PlayMusic(music, loop ? -1 : 1) == 0) {
                stream_ = ++gStreamTurn;
                Mix_VolumeMusic(MixerVolume(effectiveVolume()));
            }
        }
    } else if (Mix_Chunk* chunk = clip_->chunk()) {
        if (maxVoices > 0 && VoicesOf(chunk) >= maxVoices) {
            return;
        }
        channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel_ >= 0) {
            Mix_Volume(channel_, MixerVolume(effectiveVolume()));
        }
    }
}

void AudioSource::Stop() {
    if (AudioDevice::isOpen() && clip_ != nullptr) {
        if (OwnsStream()) {
            Mix_HaltMusic();
        } else if (channel_ >= 0 && Mix_GetChunk(channel_) == clip_->chunk()) {
            Mix_HaltChannel(channel_);
        }
    }
    channel_ = -1;
    stream_ = 0;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || clip_ == nullptr) {
        return false;
    }
    if (AudioDevice::isOpen()) {
        if (stream_ != 0) {
            return OwnsStream() && Mix_PlayingMusic() != 0;
        }
        if (channel_ >= 0) {
            return Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == clip_->chunk();
        }
    }
    return loop || Time::unscaledTimeAsDouble() - startedAt_ < clip_->length();
}

void AudioSource::Update() {
    // Volume, mute and the listener may change while a sound plays.
    if (!AudioDevice::isOpen() || !isPlaying()) {
        return;
    }
    if (OwnsStream()) {
        Mix_VolumeMusic(MixerVolume(effectiveVolume()));
    } else if (channel_ >= 0) {
        Mix_Volume(channel_, MixerVolume(effectiveVolume()));
    }
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (clip == nullptr || !AudioDevice::isOpen()) {
        return;
    }
    if (Mix_Chunk* chunk = clip->chunk()) {
        int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel >= 0) {
            Mix_Volume(channel, MixerVolume(effectiveVolume() * volumeScale));
        }
    }
}

}  // namespace engine
