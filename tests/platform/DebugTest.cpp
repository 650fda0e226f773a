/*
 * Checks that log captures nest and filter by level, and that the echo settings act on stderr
 * without changing what a capture records.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Debug.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;

TEST(Debug, CaptureSeesLinesByLevelWhileItLives) {
    Debug::SetEcho(false);
    {
        LogCapture outer;
        Debug::Log("plain line");
        {
            LogCapture inner;
            // Both live captures receive this line: inner finds it here, and outer still counts it
            // after inner is gone.
            Debug::LogWarning("Trying to load unspecificed scene");
            EXPECT_TRUE(inner.Contains(LogLevel::Warning, "unspecificed"));
            EXPECT_FALSE(inner.Contains("plain line"));
        }
        Debug::LogError("broken");
        EXPECT_EQ(outer.Count(LogLevel::Log), 1u);
        EXPECT_EQ(outer.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(outer.Count(LogLevel::Error), 1u);
        EXPECT_FALSE(outer.Contains(LogLevel::Log, "broken"));
    }
    // Echo is shared by the whole process, so it is switched back on for the tests that follow.
    Debug::SetEcho(true);
}

// The echo level thins what reaches stderr; captures still see every line.
TEST(Debug, EchoLevelKeepsLowerLinesOffStderrOnly) {
    LogCapture capture;
    Debug::SetEchoLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    // Log lies below the Warning threshold, so this line is absent from echoed but present in
    // capture.
    Debug::Log("per-creep line");
    Debug::LogWarning("needs attention");
    Debug::LogError("broken");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    Debug::SetEchoLevel(LogLevel::Log);
    EXPECT_EQ(echoed, "warning: needs attention\nerror: broken\n");
    EXPECT_TRUE(capture.Contains(LogLevel::Log, "per-creep line"));
}
