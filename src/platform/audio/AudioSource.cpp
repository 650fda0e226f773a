#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/runtime/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

void AudioSource::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    std::string before = clipPath_;
    visitor.Field("clip", clipPath_);
    visitor.Field("volume", volume);
    visitor.Field("loop", loop);
    visitor.Field("playOnAwake", playOnAwake);
    visitor.Field("mute", mute);
    visitor.Field("ignoreListenerVolume", ignoreListenerVolume);
    // A clip named by content is looked up when the name arrives.
    if (clipPath_ != before || (clip_ == nullptr && !clipPath_.empty())) {
        clip_ = clipPath_.empty() ? nullptr : AudioClip::Load(clipPath_);
    }
}

void AudioSource::SetClip(AudioClip* clip) {
    clip_ = clip;
    clipPath_ = clip != nullptr ? clip->name() : std::string();
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

float AudioSource::effectiveVolume() const {
    if (mute) {
        return 0;
    }
    float v = std::clamp(volume, 0.0f, 1.0f);
    return ignoreListenerVolume ? v : v * AudioListener::volume();
}

void AudioSource::Play() {
    Stop();
    if (clip_ == nullptr) {
        return;
    }
    playing_ = true;
    startedAt_ = Time::unscaledTimeAsDouble();
    if (!AudioDevice::isOpen()) {
        return;
    }
    if (Mix_Chunk* chunk = clip_->chunk()) {
        channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel_ >= 0) {
            Mix_Volume(channel_, static_cast<int>(std::lround(effectiveVolume() * MIX_MAX_VOLUME)));
        }
    }
}

void AudioSource::Stop() {
    if (channel_ >= 0 && AudioDevice::isOpen() && clip_ != nullptr &&
        Mix_GetChunk(channel_) == clip_->chunk()) {
        Mix_HaltChannel(channel_);
    }
    channel_ = -1;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || clip_ == nullptr) {
        return false;
    }
    if (channel_ >= 0 && AudioDevice::isOpen()) {
        return Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == clip_->chunk();
    }
    return loop || Time::unscaledTimeAsDouble() - startedAt_ < clip_->length();
}

void AudioSource::Update() {
    // Volume, mute and the listener may change while a sound plays.
    if (channel_ >= 0 && AudioDevice::isOpen() && isPlaying()) {
        Mix_Volume(channel_, static_cast<int>(std::lround(effectiveVolume() * MIX_MAX_VOLUME)));
    }
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (clip == nullptr || !AudioDevice::isOpen()) {
        return;
    }
    if (Mix_Chunk* chunk = clip->chunk()) {
        int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel >= 0) {
            float v = std::clamp(effectiveVolume() * volumeScale, 0.0f, 1.0f);
            Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
        }
    }
}

}  // namespace engine
