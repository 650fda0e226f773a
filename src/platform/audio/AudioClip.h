#pragma once

#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// A sound loaded from a WAV or Ogg Vorbis file under the asset folder
// ("sounds/shot.wav"), once per process and file. Its length is read from the file's
// header, so it is known with or without a device.
//
// Short clips are decoded into memory when first played; a clip longer than
// kStreamedAbove seconds (music) streams from its file instead, so a track
// starts without decoding minutes of samples first. The mixer has one stream:
// a streamed clip that starts takes it over from the one that played.
class AudioClip {
  public:
    static constexpr float kStreamedAbove = 10;

    // nullptr when the file cannot be read, with a warning the first time only.
    static AudioClip* Load(std::string_view path);
    // Frees every clip (the device keeps no reference after Close) and
    // forgets the files that failed.
    static void Reset();

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool streamed() const { return length_ > kStreamedAbove; }
    // The mixer's samples (short clips) or stream (long ones), loaded on
    // first use once the device is open; nullptr otherwise.
    Mix_Chunk* chunk();
    Mix_Music* music();

    ~AudioClip();

  private:
    AudioClip() = default;
    std::string name_;
    std::string file_;
    float length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
};

}  // namespace engine
