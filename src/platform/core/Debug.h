#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The debug log at three levels. Lines go to stderr (unless echo is off or the
// line is below the echo level) and to every live LogCapture, whatever their
// level. Safe to call from any thread.
class Debug {
  public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    // Whether a line of this level would reach anyone now (stderr or a live
    // capture): lines made every few frames are only put together when heard.
    static bool Heard(LogLevel level);

    // Echo to stderr is on by default; tests that expect noisy warnings turn it off.
    static void SetEcho(bool on);
    static bool Echo();
    // The lowest level echoed to stderr (Log by default): the program raises it
    // to Warning so that its runs show only what needs attention.
    static void SetEchoLevel(LogLevel lowest);
    static LogLevel EchoLevel();
};

// Collects every log line written while it lives, for tests that check the
// game's messages. Captures nest: each sees the lines written during its life.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when some line of the level (any level when omitted) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

  private:
    friend class Debug;
    void Add(LogLevel level, std::string_view text);

    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
