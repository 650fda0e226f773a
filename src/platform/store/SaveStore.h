#pragma once

#include <chrono>
#include <string_view>

#include "platform/core/Result.h"

namespace engine {

// The player's save file: int, bool and date-time values by key. Every Save is
// committed to disk before it returns, so a value whose Save succeeded survives
// a crash. A key holds one value of one type; saving another type replaces it,
// and loading it as another type answers the default (with a warning).
//
// Date-times are absolute instants, kept at the system clock's full precision
// (nanoseconds here) and never rounded: what was saved is what loads.
//
// Main thread only.
class SaveStore {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static bool Exists(std::string_view key);

    static int LoadInt(std::string_view key, int defaultValue = 0);
    static bool LoadBool(std::string_view key, bool defaultValue = false);
    static TimePoint LoadDateTime(std::string_view key, TimePoint defaultValue = {});

    // A failure (the disk, a lock held by another program) is logged and returned;
    // the stored value is then unchanged.
    static Result<void> Save(std::string_view key, int value);
    static Result<void> Save(std::string_view key, bool value);
    static Result<void> Save(std::string_view key, TimePoint value);
    // A string literal would otherwise be saved as the bool true.
    static Result<void> Save(std::string_view key, const char* value) = delete;
};

}  // namespace engine
