/*
 * Gates the framework's log lines on two switches and builds their text before handing them to the
 * toolkit log.
 */
#include "framework/Util.h"

#include "toolkit/SdkLog.h"

namespace game {

std::atomic<bool> Util::IsLog{false};

namespace {

// Lines are composed only when they will print.
bool Composes() {
    // Relaxed is enough: the flag guards no other data, so a thread that sees a change late only
    // prints or skips a few lines.
    return Util::IsLog.load(std::memory_order_relaxed) && sdk::SdkLog::WillPrint(false);
}

}  // namespace

// Checks neither switch, so the text is the same whether or not logging is on.
std::string Util::ToLogMessage(const std::string& tag, Values values) {
    std::string message = tag + "->";
    bool first = true;
    for (const sdk::TextValue& value : values) {
        if (!first) {
            message += ", ";
        }
        first = false;
        message += value.IsNull() ? "null" : value.Text();
    }
    return message;
}

void Util::LogDebug(const std::string& tag, Values values) {
    if (Composes()) {
        sdk::SdkLog::Log(false, {ToLogMessage(tag, values)});
    }
}

void Util::LogWarning(const std::string& tag, Values values) {
    if (Composes()) {
        sdk::SdkLog::LogWarning(false, {ToLogMessage(tag, values)});
    }
}

void Util::LogError(const std::string& tag, Values values) {
    if (Composes()) {
        sdk::SdkLog::LogError(false, {ToLogMessage(tag, values)});
    }
}

void Util::Reset() {
    IsLog = false;
}

}  // namespace game
