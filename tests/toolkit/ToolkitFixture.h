/*
 * Shared support for the toolkit tests: a fixture that isolates tests from each other, helpers
 * that search captured log lines, and a simulator that records outgoing commands. The toolkit
 * keeps its state process-wide, so the fixture resets it before and after each test. A test
 * usually loads the packaged settings, builds a RecordingProxy from them, hands it to Mgr and then
 * inspects what was recorded or logged.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/Util.h"
#include "platform/core/Debug.h"
#include "toolkit/FixedAndroidProxy.h"
#include "toolkit/LoomQueue.h"
#include "toolkit/Mgr.h"
#include "toolkit/SdkAb.h"
#include "toolkit/SdkLog.h"
#include "toolkit/SdkTest.h"
#include "toolkit/SimulatorSettings.h"

namespace toolkit_test {

// Also called inside a test when several cases each need a fresh start. It drops the installed
// bridge too, so install one again afterwards.
inline void ResetToolkit() {
    sdk::LoomQueue::Reset();
    sdk::SdkAb::Reset();
    sdk::Mgr::Reset();
    sdk::SdkTest::Reset();
    game::Util::Reset();
    sdk::SimulatorSettings::Reset();
}

// Every toolkit test starts from a fresh process state and keeps stderr quiet.
class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetToolkit();
        engine::Debug::SetEcho(false);
    }
    void TearDown() override {
        ResetToolkit();
        engine::Debug::SetEcho(true);
    }

    static sdk::SimulatorSettings PackagedSettings() {
        auto settings = sdk::SimulatorSettings::Load();
        // A failed load is recorded without ending the test, because the ASSERT macros need a
        // function returning void. The caller then gets default settings, so later mismatches may
        // only be a result of this failure.
        EXPECT_TRUE(settings.ok()) << settings.error().ToString();
        return settings ? settings.value() : sdk::SimulatorSettings{};
    }
};

// The toolkit's own lines in a capture, with their levels.
inline std::vector<engine::LogLine> ToolkitLines(const engine::LogCapture& capture) {
    std::vector<engine::LogLine> lines;
    for (const auto& line : capture.Lines()) {
        // Searching backwards from position 0 can match only at the start, so a line with the tag
        // further along is not taken.
        if (line.text.rfind(sdk::SdkLog::LogTag, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Counts lines, not occurrences: a line containing the text twice adds one. An empty text matches
// every line.
inline std::size_t CountContaining(const engine::LogCapture& capture, const std::string& text) {
    std::size_t count = 0;
    for (const auto& line : capture.Lines()) {
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The simulator in use, with a chosen test configuration and a record of the
// commands that carry data out (Do and Set).
class RecordingProxy : public sdk::FixedAndroidProxy {
  public:
    // The arguments shared by Do and Set. An entry does not tell which of the two was called, and
    // the object passed to Set is not kept.
    struct Command {
        std::string key;
        std::int32_t intValue;
        bool boolValue;
        std::string strValue;
    };

    RecordingProxy(const sdk::SimulatorSettings& settings, std::string testConfig)
        : FixedAndroidProxy(settings), testConfig_(std::move(testConfig)) {}

    std::string GetString(const std::string& key, std::int32_t intValue,
                          const std::string& strValue) override {
        // Only this key is replaced, whatever the other arguments are; other keys get the
        // simulator's normal answer.
        if (key == "testConfig") {
            return testConfig_;
        }
        return FixedAndroidProxy::GetString(key, intValue, strValue);
    }
    void Do(const std::string& key, std::int32_t intValue, bool boolValue,
            const std::string& strValue) override {
        // Recorded first and then forwarded, so the simulator still reacts as it would without the
        // recording.
        commands.push_back({key, intValue, boolValue, strValue});
        FixedAndroidProxy::Do(key, intValue, boolValue, strValue);
    }
    void Set(const std::string& key, std::int32_t intValue, bool boolValue,
             const std::string& strValue, const sdk::AnyObject& anyObject) override {
        commands.push_back({key, intValue, boolValue, strValue});
        FixedAndroidProxy::Set(key, intValue, boolValue, strValue, anyObject);
    }

    // In call order, and nothing here clears it, so entries add up over the life of the proxy.
    std::vector<Command> commands;

  private:
    std::string testConfig_;
};

}  // namespace toolkit_test
