/*
 * Sends each log line to stderr and to the registered captures. The Log functions funnel into
 * Write, which holds the registry lock while it echoes and hands the line on, and a LogCapture
 * adds itself to that registry when built and leaves it when destroyed. Locks are taken in one
 * order, registry first and then the capture's own, and the reading methods of a capture take only
 * the second.
 */
#include "platform/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

namespace {

std::mutex& RegistryMutex() {
    // A local static is built on first use, so logging works even while other globals are still
    // being initialised.
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

// Relaxed access is enough for these two flags: no other data is published through them.
std::atomic<bool> gEcho{true};
std::atomic<LogLevel> gEchoLevel{LogLevel::Log};

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Log:
            break;
    }
    return "";
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(RegistryMutex());
    if (gEcho.load(std::memory_order_relaxed) &&
        level >= gEchoLevel.load(std::memory_order_relaxed)) {
        // A string_view need not end in a null character, so the length is passed as the
        // precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                     message.data());
    }
    for (LogCapture* capture : Captures()) {
        capture->Add(level, message);
    }
}

bool Debug::Heard(LogLevel level) {
    if (gEcho.load(std::memory_order_relaxed) &&
        level >= gEchoLevel.load(std::memory_order_relaxed)) {
        return true;
    }
    // The lock covers only this check; a capture may come or go before the caller writes its line.
    std::lock_guard lock(RegistryMutex());
    return !Captures().empty();
}

void Debug::SetEcho(bool on) {
    gEcho.store(on, std::memory_order_relaxed);
}
bool Debug::Echo() {
    return gEcho.load(std::memory_order_relaxed);
}
void Debug::SetEchoLevel(LogLevel lowest) {
    gEchoLevel.store(lowest, std::memory_order_relaxed);
}
LogLevel Debug::EchoLevel() {
    return gEchoLevel.load(std::memory_order_relaxed);
}

LogCapture::LogCapture() {
    std::lock_guard lock(RegistryMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no line is added to a capture that is being destroyed.
    std::lock_guard lock(RegistryMutex());
    auto& list = Captures();
    // Searching by address lets captures end in any order, not just last in, first out.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads log.
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
