// The audio device, clips and the listener's volume: the parts of sound that
// talk to SDL_mixer besides AudioSource.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

namespace engine {

namespace {

bool gDeviceOpen = false;
float gListenerVolume = 1;

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    return clips;
}

}  // namespace

Result<void> AudioDevice::Open() {
    if (gDeviceOpen) {
        return Result<void>::Success();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Result<void>::Fail(SDL_GetError(), "audio device");
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Result<void>::Fail(reason, "audio device");
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(32);
    gDeviceOpen = true;
    return Result<void>::Success();
}

void AudioDevice::Close() {
    if (!gDeviceOpen) {
        return;
    }
    Mix_HaltChannel(-1);
    // Chunks belong to the device's format; clips reload them if it reopens.
    for (auto& [name, clip] : Clips()) {
        clip.reset();
    }
    Clips().clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceOpen = false;
}

bool AudioDevice::isOpen() {
    return gDeviceOpen;
}

AudioClip* AudioClip::Load(std::string_view path) {
    auto& clips = Clips();
    if (auto it = clips.find(path); it != clips.end()) {
        return it->second.get();
    }
    std::string file = Assets::Root() + "/" + std::string(path);
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::string(path);
    clip->file_ = file;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes) != nullptr) {
        int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        clip->length_ = frameBytes > 0 && spec.freq > 0
                            ? static_cast<float>(bytes) / static_cast<float>(frameBytes) /
                                  static_cast<float>(spec.freq)
                            : 0;
        SDL_FreeWAV(buffer);
    } else if (SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb")) {
        SDL_RWclose(probe);  // readable, but not WAV: the mixer decodes it when the device opens
    } else {
        Debug::LogWarning("Sound \"" + std::string(path) + "\" cannot be read: " + file);
        return nullptr;
    }
    AudioClip* result = clip.get();
    clips.emplace(std::string(path), std::move(clip));
    return result;
}

void AudioClip::Reset() {
    if (gDeviceOpen) {
        Mix_HaltChannel(-1);
    }
    Clips().clear();
}

Mix_Chunk* AudioClip::chunk() {
    if (chunk_ == nullptr && gDeviceOpen) {
        chunk_ = Mix_LoadWAV(file_.c_str());
        if (chunk_ == nullptr) {
            Debug::LogWarning("Sound \"" + name_ + "\" cannot be decoded: " + Mix_GetError());
        } else if (length_ <= 0) {
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&frequency, &format, &channels);
            int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
            if (frameBytes > 0 && frequency > 0) {
                length_ = static_cast<float>(chunk_->alen) / static_cast<float>(frameBytes) /
                          static_cast<float>(frequency);
            }
        }
    }
    return chunk_;
}

AudioClip::~AudioClip() {
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
    }
}

ENGINE_REGISTER_COMPONENT(AudioListener)

float AudioListener::volume() {
    return gListenerVolume;
}

void AudioListener::SetVolume(float volume) {
    gListenerVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioListener::Reset() {
    gListenerVolume = 1;
}

}  // namespace engine
