#pragma once

#include <initializer_list>
#include <string>

#include "toolkit/TextValue.h"

namespace sdk {

// The toolkit's diagnostic log. Every line starts with LogTag; a line prints only
// while the toolkit's log switch (SdkTest::IsNeedLog) is on, unless it is forced.
// Messages are concatenated without separators; a null message adds nothing.
// Only the host-description line of start-up is forced: failures the player or a
// developer must see whatever the switch go to the engine's log, without the
// prefix. The app framework's log (game::Util) prints through this class.
// Safe to call from any thread.
class SdkLog {
  public:
    static constexpr const char* LogTag = "ZUdarer:";
    using Messages = std::initializer_list<TextValue>;

    static void Log(Messages messages) { Log(false, messages); }
    static void LogWarning(Messages messages) { LogWarning(false, messages); }
    static void LogError(Messages messages) { LogError(false, messages); }

    static void Log(bool isForceLog, Messages messages);
    static void LogWarning(bool isForceLog, Messages messages);
    static void LogError(bool isForceLog, Messages messages);

    static std::string makeMsg(Messages messages);

    // True when a line with this force flag would print; lets callers skip
    // composing lines nobody will see.
    static bool WillPrint(bool isForceLog);
};

}  // namespace sdk
