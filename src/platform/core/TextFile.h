#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace engine {

// Every file the game reads as text (scenarios, scenes, templates, data and
// settings files) comes through here, so one rule bounds them all.
class TextFile {
  public:
    // Far above any authored file (the largest scene is well under 1 MiB), and
    // low enough that a mistaken path such as /dev/zero stops at once.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    // The whole file. A missing file, a folder, an unreadable file or one
    // longer than maxBytes is an error naming the path. Pipes and devices are
    // read up to the cap: a pipe without a writer reads as empty instead of
    // waiting for one, and an endless device stops at the cap.
    static Result<std::string> Read(const std::string& path, std::size_t maxBytes = kMaxBytes);

    // The text fit for a one-line message: line breaks, tabs and other
    // control characters written as \n, \t and \xNN. Names quoted from a
    // file (keys, scene and tower names) may hold any of them.
    static std::string OneLine(std::string_view text);
};

}  // namespace engine
