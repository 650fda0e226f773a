#include "toolkit/SdkLog.h"

#include "platform/core/Debug.h"
#include "toolkit/SdkTest.h"

namespace sdk {

std::string SdkLog::makeMsg(Messages messages) {
    std::string line = LogTag;
    for (const TextValue& message : messages) {
        if (!message.IsNull()) {
            line += message.Text();
        }
    }
    return line;
}

bool SdkLog::WillPrint(bool isForceLog) {
    return isForceLog || SdkTest::IsNeedLog();
}

// This platform is neither of the two phone platforms whose host takes log lines
// itself, so every line goes to the engine's debug log.
void SdkLog::Log(bool isForceLog, Messages messages) {
    if (WillPrint(isForceLog)) {
        engine::Debug::Log(makeMsg(messages));
    }
}

void SdkLog::LogWarning(bool isForceLog, Messages messages) {
    if (WillPrint(isForceLog)) {
        engine::Debug::LogWarning(makeMsg(messages));
    }
}

void SdkLog::LogError(bool isForceLog, Messages messages) {
    if (WillPrint(isForceLog)) {
        engine::Debug::LogError(makeMsg(messages));
    }
}

}  // namespace sdk
