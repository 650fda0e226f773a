#pragma once

#include <atomic>
#include <initializer_list>
#include <string>

#include "toolkit/TextValue.h"

namespace game {

// The app framework's log. A line is composed only while the framework's log
// flag IsLog is on, and is then printed through the toolkit log (not forced):
// it starts with the toolkit's "ZUdarer:" and shows only while the toolkit's
// log switch is on as well. Safe to call from any thread.
class Util {
  public:
    using Values = std::initializer_list<sdk::TextValue>;

    // The framework's log flag. The toolkit's start-up sets it (SdkTest::Init).
    static std::atomic<bool> IsLog;

    static void LogDebug(const std::string& tag, Values values);
    static void LogWarning(const std::string& tag, Values values);
    static void LogError(const std::string& tag, Values values);

    // The tag, then "->", then the values' text forms joined with ", " (a null
    // value as "null"): ToLogMessage("Dialog", {"open", 2}) is "Dialog->open, 2".
    static std::string ToLogMessage(const std::string& tag, Values values);

    static void Reset();
};

}  // namespace game
