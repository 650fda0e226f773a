#pragma once

#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

// A sound loaded from a WAV or OGG file under the asset folder
// ("sounds/shot.wav"), once per process. Its length is known for WAV files
// with or without a device (OGG lengths once the device is open).
class AudioClip {
  public:
    // nullptr (with a warning) when the file cannot be read.
    static AudioClip* Load(std::string_view path);
    // Frees every clip (the device keeps no reference after Close).
    static void Reset();

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    // The mixer's samples, loaded on first use once the device is open.
    Mix_Chunk* chunk();

    ~AudioClip();

  private:
    AudioClip() = default;
    std::string name_;
    std::string file_;
    float length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace engine
