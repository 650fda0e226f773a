// The audio device, clips and the listener's volume: the parts of sound that
// talk to SDL_mixer besides AudioSource.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    Mix_HaltMusic();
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

namespace {

// ---- reading lengths from the files ----

// The length of a WAV file from its header (SDL reads the samples too: the
// clips that are WAV are short), or -1 when the file is not WAV.
float WavLength(const std::string& file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes) == nullptr) {
        return -1;
    }
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) {
        return 0;
    }
    return static_cast<float>(bytes) / static_cast<float>(frameBytes) /
           static_cast<float>(spec.freq);
}

std::uint64_t ReadLittleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The length of an Ogg Vorbis file, or -1 when the file is not one. The
// identification header on the first page gives the sample rate; the last
// page's granule position is the number of samples per channel. Only the
// file's head and tail are read.
float OggVorbisLength(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(512);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Page header: "OggS", version, type, granule (8), serial, sequence,
    // checksum, segment count, the segment table; then the first packet.
    if (head.size() < 28 || std::memcmp(head.data(), "OggS", 4) != 0) {
        return -1;
    }
    const std::size_t packet = 27 + std::size_t{head[26]};
    if (head.size() < packet + 16 || head[packet] != 1 ||
        std::memcmp(&head[packet + 1], "vorbis", 6) != 0) {
        return -1;
    }
    const auto rate = static_cast<double>(ReadLittleEndian(&head[packet + 12], 4));
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tailSize = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    in.seekg(size - tailSize);
    in.read(reinterpret_cast<char*>(tail.data()), tailSize);
    if (rate <= 0 || in.gcount() != tailSize) {
        return 0;
    }
    for (std::size_t at = tail.size() >= 14 ? tail.size() - 14 : 0; at-- > 0;) {
        if (std::memcmp(&tail[at], "OggS", 4) == 0) {
            return static_cast<float>(static_cast<double>(ReadLittleEndian(&tail[at + 6], 8)) /
                                      rate);
        }
    }
    return 0;
}

}  // namespace

AudioClip* AudioClip::Load(std::string_view path) {
    // By file, not asset path: a clip read from one asset folder is not the
    // clip of the same path in another.
    // Sounds are looked up while a battle plays: the key is put together in
    // a kept buffer, so that finding a loaded clip allocates nothing.
    static std::string key;
    key.assign(Assets::Root());
    key += '/';
    key += path;
    auto& clips = Clips();
    if (auto it = clips.find(key); it != clips.end()) {
        return it->second.get();  // nullptr for a file that failed before
    }
    std::string file = key;
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::string(path);
    clip->file_ = file;
    float length = WavLength(file);
    if (length < 0) {
        length = OggVorbisLength(file);
    }
    if (length >= 0) {
        clip->length_ = length;
    } else if (SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb")) {
        // Readable in another format: the mixer decodes it when the device
        // opens, and its length is known from then on.
        SDL_RWclose(probe);
    } else {
        Debug::LogWarning("Sound \"" + std::string(path) + "\" cannot be read: " + file);
        clip.reset();
    }
    AudioClip* result = clip.get();
    clips.emplace(std::move(file), std::move(clip));
    return result;
}

void AudioClip::Reset() {
    if (gDeviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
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

Mix_Music* AudioClip::music() {
    if (music_ == nullptr && gDeviceOpen) {
        music_ = Mix_LoadMUS(file_.c_str());
        if (music_ == nullptr) {
            Debug::LogWarning("Sound \"" + name_ + "\" cannot be streamed: " + Mix_GetError());
        }
    }
    return music_;
}

AudioClip::~AudioClip() {
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
    }
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);  // halts it first when it plays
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
