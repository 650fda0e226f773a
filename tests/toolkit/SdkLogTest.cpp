#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/SdkLog.h"
#include "toolkit/SdkTest.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using engine::LogLevel;
using sdk::SdkLog;
using sdk::SdkTest;

class SdkLogSwitches : public toolkit_test::ToolkitTest {
  protected:
    // Installs the simulator with this test configuration and runs the switches'
    // start-up read.
    toolkit_test::RecordingProxy& InitWith(const std::string& testConfig) {
        auto proxy = std::make_unique<toolkit_test::RecordingProxy>(PackagedSettings(), testConfig);
        auto& ref = *proxy;
        sdk::Mgr::UseBridge(std::move(proxy));
        SdkTest::Init();
        return ref;
    }
};

TEST_F(SdkLogSwitches, OnlyForcedLinesPrintWhileTheSwitchIsOff) {
    engine::LogCapture capture;
    SdkLog::Log({"plain"});
    SdkLog::LogWarning({"warning"});
    SdkLog::LogError(false, {"error"});
    SdkLog::LogWarning(true, {"forced ", 1, nullptr, true, 2.5});
    SdkLog::Log(true, {"forced plain"});

    const auto lines = toolkit_test::ToolkitLines(capture);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "ZUdarer:forced 1True2.5");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "ZUdarer:forced plain");
    EXPECT_EQ(lines[1].level, LogLevel::Log);

    SdkTest::SetStageLog(true);
    capture.Clear();
    SdkLog::Log({"a"});
    SdkLog::LogWarning({"b"});
    SdkLog::LogError({"c"});
    EXPECT_TRUE(capture.Contains(LogLevel::Log, "ZUdarer:a"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "ZUdarer:b"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ZUdarer:c"));
}

TEST_F(SdkLogSwitches, StartUpDerivesTheSwitchesFromTheTestConfiguration) {
    struct Case {
        std::string config;
        bool needLog, testMode;
    };
    const std::vector<Case> cases = {
        {R"({"log": true})", true, false},
        {R"({"stagelog": true, "log": false})", true, false},
        {R"({"testmode": true})", false, true},
        {R"({"TestMode": true})", false, true},
        {R"({"log": false, "testmode": false, "adtest": true})", false, false},
        {R"({"log": "yes"})", false, false},  // not a boolean
        {R"([true])", false, false},          // not an object
        {"log=true", false, false},           // not JSON
        {"", false, false},
    };
    for (const Case& c : cases) {
        toolkit_test::ResetToolkit();
        engine::LogCapture capture;
        InitWith(c.config);
        EXPECT_EQ(SdkTest::IsNeedLog(), c.needLog) << c.config;
        EXPECT_EQ(SdkTest::IsTestMode(), c.testMode) << c.config;
        EXPECT_EQ(game::Util::IsLog, c.needLog || c.testMode) << c.config;
        // Test mode alone keeps switch-controlled lines silent.
        SdkLog::Log({"probe"});
        EXPECT_EQ(capture.Contains("ZUdarer:probe"), c.needLog) << c.config;
    }
}

TEST_F(SdkLogSwitches, StartUpLineShowsTheConfigurationAndBothSwitches) {
    engine::LogCapture capture;
    InitWith(R"({"log":true,"testmode":true})");
    EXPECT_TRUE(capture.Contains(
        LogLevel::Log,
        R"(ZUdarer:testConfig--{"log":true,"testmode":true}NeedLog=TrueTestMode=True)"));
}

TEST_F(SdkLogSwitches, SwitchesAlreadyOnStayOnAndSettersTellTheBackend) {
    auto proxy =
        std::make_unique<toolkit_test::RecordingProxy>(PackagedSettings(), R"({"log":false})");
    auto& recorded = *proxy;
    sdk::Mgr::UseBridge(std::move(proxy));
    SdkTest::SetStageLog(true);
    SdkTest::SetTestMode(true);
    SdkTest::Init();
    EXPECT_TRUE(SdkTest::IsNeedLog());
    EXPECT_TRUE(SdkTest::IsTestMode());

    ASSERT_EQ(recorded.commands.size(), 2u);
    EXPECT_EQ(recorded.commands[0].key, "stageLog");
    EXPECT_TRUE(recorded.commands[0].boolValue);
    EXPECT_EQ(recorded.commands[1].key, "testMode");
    EXPECT_TRUE(recorded.commands[1].boolValue);

    SdkTest::SetStageLog(false);
    EXPECT_FALSE(SdkTest::IsNeedLog());
}

TEST_F(SdkLogSwitches, TestValuesAreReadByTypeWithTheDefaultOtherwise) {
    InitWith(R"({"n": 3, "s": "text", "b": true, "d": 1.5})");
    EXPECT_EQ(SdkTest::GetTest("n", 0), 3);
    EXPECT_EQ(SdkTest::GetTest("s", "none"), "text");
    EXPECT_TRUE(SdkTest::GetTest("b", false));
    EXPECT_DOUBLE_EQ(SdkTest::GetTest("d", 0.0), 1.5);
    EXPECT_EQ(SdkTest::GetTest("s", 7), 7);  // wrong type
    EXPECT_EQ(SdkTest::GetTest("missing", "none"), "none");
    EXPECT_TRUE(SdkTest::GetTest("", true));  // empty key
}

}  // namespace
