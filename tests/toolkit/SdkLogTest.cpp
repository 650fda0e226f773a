/*
 * Checks which log lines are printed under the log switch and test mode, and how those switches
 * and other test values are read from a JSON configuration. A test installs a RecordingProxy whose
 * "testConfig" answer is the text under test, SdkTest::Init reads it through Mgr, and the getters
 * or captured lines show the result. The bridge therefore has to be in place before Init runs.
 * Both switches are process-wide and carry over from one Init to the next unless the toolkit is
 * reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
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
        // The reference is taken before ownership moves to Mgr and is usable only while Mgr keeps
        // this proxy.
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
    // An explicit false acts like no force flag: even an error stays silent while the switch is
    // off.
    SdkLog::LogError(false, {"error"});
    // Parts are joined without separators, null adds nothing and true prints as True, which gives
    // "forced 1True2.5" after the tag.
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
    // Either log or stagelog turns the log switch on, so a false log does not cancel a true
    // stagelog. An unusable configuration leaves both switches off instead of failing.
    const std::vector<Case> cases = {
        {R"({"log": true})", true, false},
        {R"({"stagelog": true, "log": false})", true, false},
        {R"({"testmode": true})", false, true},
        {R"({"TestMode": true})", false, true},
        {R"({"log": false, "testmode": false, "adtest": true})", false, false},
        {R"({"log": "true"})", true, false},  // a boolean as text
        {R"({"log": 1, "testmode": "False"})", true, false},
        {R"({"testmode": 0})", false, false},
        {R"({"log": "yes"})", false, false},  // not a boolean: warned about below
        {R"([true])", false, false},          // not an object
        {"log=true", false, false},           // not JSON
        {"", false, false},
    };
    for (const Case& c : cases) {
        // Init does not turn off a switch that is already on. Without this reset the log switch
        // from the first cases would still be on in the testmode-only case, which expects it off.
        toolkit_test::ResetToolkit();
        engine::LogCapture capture;
        InitWith(c.config);
        EXPECT_EQ(SdkTest::IsNeedLog(), c.needLog) << c.config;
        EXPECT_EQ(SdkTest::IsTestMode(), c.testMode) << c.config;
        // The game's own flag follows either switch: {"testmode": true} sets it although the probe
        // line below stays silent.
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
    // InitWith would run Init at once. Here the setters have to come after the bridge is
    // installed, so that it records their commands, and before the start-up read.
    auto proxy =
        std::make_unique<toolkit_test::RecordingProxy>(PackagedSettings(), R"({"log":false})");
    auto& recorded = *proxy;
    sdk::Mgr::UseBridge(std::move(proxy));
    SdkTest::SetStageLog(true);
    SdkTest::SetTestMode(true);
    SdkTest::Init();
    EXPECT_TRUE(SdkTest::IsNeedLog());
    EXPECT_TRUE(SdkTest::IsTestMode());

    // Two commands for two setter calls means Init sent none of its own. The size is asserted
    // because the entries are indexed next.
    ASSERT_EQ(recorded.commands.size(), 2u);
    EXPECT_EQ(recorded.commands[0].key, "stageLog");
    EXPECT_TRUE(recorded.commands[0].boolValue);
    EXPECT_EQ(recorded.commands[1].key, "testMode");
    EXPECT_TRUE(recorded.commands[1].boolValue);

    // A setter can turn a switch off, unlike the false that Init found in the configuration.
    SdkTest::SetStageLog(false);
    EXPECT_FALSE(SdkTest::IsNeedLog());
}

// A value of another type converts when it says the same thing in another form;
// one that cannot be converted gives the default and a warning naming it, while
// a missing value gives the default quietly.
TEST_F(SdkLogSwitches, TestValuesConvertFromTheirOtherFormsOrSayTheyCannot) {
    InitWith(R"({"n": 3, "nt": "-12", "big": 3000000000, "nf": 2.5,
                 "s": "text", "b": true, "bt": "TRUE", "bf": "false", "b1": 1, "b0": 0,
                 "byes": "yes", "d": 1.5, "dt": "2.25", "dn": "nan", "null": null})");
    struct Case {
        std::function<std::string()> read;
        std::string expected;
        bool warned;
    };
    // The helpers return a function instead of a value, so the read happens inside the loop, where
    // a capture is already listening for its warning.
    auto b = [](const char* key, bool fallback) {
        return [=] { return std::string(SdkTest::GetTest(key, fallback) ? "true" : "false"); };
    };
    // The fallback's type picks the conversion: 7 asks for a whole number, 0.5 for a fraction and
    // "none" for a text.
    auto i = [](const char* key) {
        return [=] { return std::to_string(SdkTest::GetTest(key, 7)); };
    };
    auto d = [](const char* key) {
        return [=] { return std::to_string(SdkTest::GetTest(key, 0.5)); };
    };
    auto t = [](const char* key) { return [=] { return SdkTest::GetTest(key, "none"); }; };
    // Where a conversion should succeed, the fallback differs from the result, so a default cannot
    // pass for it: "bf" falls back to true and must give false. 3000000000 exceeds the int32
    // maximum of 2147483647, so it gives 7 and a warning instead of a wrapped number.
    const std::vector<std::pair<std::string, Case>> cases = {
        {"whole number", {i("n"), "3", false}},
        {"whole number as text", {i("nt"), "-12", false}},
        {"whole number beyond int32", {i("big"), "7", true}},
        {"fraction for a whole number", {i("nf"), "7", true}},
        {"text for a whole number", {i("s"), "7", true}},
        {"text", {t("s"), "text", false}},
        {"number for a text", {t("n"), "none", true}},
        {"boolean", {b("b", false), "true", false}},
        {"boolean as text in capitals", {b("bt", false), "true", false}},
        {"false as text", {b("bf", true), "false", false}},
        {"1 for a boolean", {b("b1", false), "true", false}},
        {"0 for a boolean", {b("b0", true), "false", false}},
        {"other text for a boolean", {b("byes", false), "false", true}},
        {"null for a boolean", {b("null", true), "true", true}},
        {"number", {d("d"), std::to_string(1.5), false}},
        {"number as text", {d("dt"), std::to_string(2.25), false}},
        {"text that is no finite number", {d("dn"), std::to_string(0.5), true}},
        {"missing", {t("missing"), "none", false}},
        {"empty key", {b("", true), "true", false}},
    };
    for (const auto& [what, c] : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(c.read(), c.expected) << what;
        EXPECT_EQ(capture.Count(LogLevel::Warning), c.warned ? 1u : 0u) << what;
        // The conversion warning does not begin with the toolkit's tag, so it is counted by level
        // and must not show up here.
        EXPECT_TRUE(toolkit_test::ToolkitLines(capture).empty()) << what;
    }
    engine::LogCapture capture;
    SdkTest::GetTest("byes", false);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, R"("byes" is "yes", not a boolean)"));
}

}  // namespace
