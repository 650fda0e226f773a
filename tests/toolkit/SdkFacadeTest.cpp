/*
 * Tests the static command facade over its interchangeable backends: the simulator, the empty one
 * and the default one. A command goes to the current bridge, which the first command builds if a
 * test has not installed one with UseBridge. Tests compare the answers in text form, record the
 * advertisement events that a command sends to listeners, and capture the log to see which lines
 * appear with the toolkit switch off or on. The bridge, listeners and switches are shared state,
 * so a test sets its backend, settings path or switch before the first command that depends on it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/DefaultProxy.h"
#include "toolkit/EmptyProxy.h"
#include "toolkit/FixedAndroidProxy.h"
#include "toolkit/Sdk.h"
#include "toolkit/SdkAction.h"
#include "toolkit/SdkConst.h"
#include "toolkit/TextValue.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using sdk::Sdk;
using sdk::SdkAction;
using sdk::SdkConst;
using sdk::TextValue;

// Any answer in the toolkit's text form; a null object reads "null".
std::string T(const TextValue& value) {
    return value.IsNull() ? "null" : value.Text();
}

// One row of a table test; the call is kept as a function, so it is made by ExpectAll and not
// while the table is built.
struct Case {
    const char* call;
    std::function<std::string()> run;
    std::string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A failed row is reported under its call name and the remaining rows still run.
        EXPECT_EQ(c.run(), c.expected) << c.call;
    }
}

// What a listener heard: key, position, text.
struct Heard {
    std::vector<std::string> events;
    SdkAction::Ptr<SdkAction::OnAction> Listener(const std::string& name) {
        // The listener keeps a pointer to this object, so the object must live as long as events
        // can reach it. An event reads like "L:ad_onAdShow,7,": listener, key, position and here
        // an empty text.
        return SdkAction::Make<SdkAction::OnAction>(
            [this, name](const std::string& key, std::int32_t intValue, const std::string& str) {
                events.push_back(name + ":" + key + "," + std::to_string(intValue) + "," + str);
            });
    }
};

class SdkFacade : public toolkit_test::ToolkitTest {};

TEST_F(SdkFacade, FirstCommandBuildsOneSimulatorThatEveryCommandReuses) {
    // Each thread writes its own element, so the vector needs no lock; its size is fixed before
    // the threads start.
    std::vector<sdk::IBridge*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // Any of the four threads may be the first to issue a command, which puts the one-time
            // building of the bridge under contention.
            Sdk::IsNetworkOk();
            seen[i] = &sdk::Mgr::GetBridge();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (sdk::IBridge* bridge : seen) {
        EXPECT_EQ(bridge, seen[0]);
    }
    // With no bridge installed by the test, the simulator is the one chosen.
    EXPECT_NE(dynamic_cast<sdk::FixedAndroidProxy*>(seen[0]), nullptr);
    EXPECT_FALSE(Sdk::IsEmptyPackage());
    EXPECT_EQ(&sdk::Mgr::GetBridge(), seen[0]);
}

TEST_F(SdkFacade, SimulatorAnswersEveryFamily) {
    const sdk::SimulatorSettings s = PackagedSettings();
    // Absent values read as -1 for numbers, empty for text and null for objects. Whole floats
    // print without decimals, so 2.0 is expected as "2".
    ExpectAll({
        {"IsNetworkOk", [] { return T(Sdk::IsNetworkOk()); }, "True"},
        {"IsSdkReady", [] { return T(Sdk::IsSdkReady()); }, "True"},
        {"IsUpdateUser", [] { return T(Sdk::IsUpdateUser()); }, "False"},
        {"IsInstalled", [] { return T(Sdk::IsInstalled("com.example.other")); }, "False"},
        {"HasAmazon", [] { return T(Sdk::HasAmazon()); }, "False"},
        {"Is ad_hadCache", [] { return T(Sdk::Is("ad_hadCache", 0, "")); }, "True"},
        {"Is ab_hasInitNtpTime", [] { return T(Sdk::Is("ab_hasInitNtpTime", 0, "")); }, "True"},
        {"Is allowGameFun", [] { return T(Sdk::Is("allowGameFun", 0, "")); }, "True"},
        {"Is ab_booleanValue 1", [] { return T(Sdk::Is("ab_booleanValue", 0, "fun_rate_switch")); },
         "True"},
        {"Is ab_booleanValue 2",
         [] { return T(Sdk::Is("ab_booleanValue", 0, "lucky_gold_switch")); }, "False"},
        {"Is ab_booleanValue absent", [] { return T(Sdk::Is("ab_booleanValue", 0, "nope")); },
         "False"},
        {"GetBoolConfig", [] { return T(Sdk::GetBoolConfig("anything")); }, "False"},
        {"GetNotchScreen", [] { return T(Sdk::GetNotchScreen()); }, "-1"},
        {"GetVersionCode", [] { return T(Sdk::GetVersionCode()); }, "-1"},
        {"GetIntConfig", [] { return T(Sdk::GetIntConfig("anything")); }, "-1"},
        {"GetInt ab_intValue", [] { return T(Sdk::GetInt("ab_intValue", 0, "lucky_gold_switch")); },
         "2"},
        {"GetInt ab_intValue absent", [] { return T(Sdk::GetInt("ab_intValue", 0, "nope")); },
         "-1"},
        {"GetInt ad_fullAdTimes", [] { return T(Sdk::GetInt("ad_fullAdTimes", 0, "")); }, "0"},
        {"GetInt ad_rewardAdTimes", [] { return T(Sdk::GetInt("ad_rewardAdTimes", 0, "")); }, "0"},
        {"GetBuglyId", [] { return Sdk::GetBuglyId(); }, ""},
        {"GetMediaSource", [] { return Sdk::GetMediaSource(); }, ""},
        {"GetMediaSourceAdSet", [] { return Sdk::GetMediaSourceAdSet(); }, ""},
        {"GetGaId", [] { return Sdk::GetGaId(); }, ""},
        {"GetProductId", [] { return Sdk::GetProductId(); }, ""},
        {"GetVersionName", [] { return Sdk::GetVersionName(); }, ""},
        {"GetPackageName", [] { return Sdk::GetPackageName(); }, ""},
        {"GetStringConfig", [] { return Sdk::GetStringConfig("anything"); }, ""},
        {"GetSysLanguageCode", [] { return Sdk::GetSysLanguageCode(); }, "en"},
        {"GetSysCountryCode", [] { return Sdk::GetSysCountryCode(); }, "US"},
        {"GetNetCountryCode", [] { return Sdk::GetNetCountryCode(); }, "US"},
        {"GetAppName", [] { return Sdk::GetAppName(); }, s.gameConfig.GameName},
        {"GetEmail", [] { return Sdk::GetEmail(); }, s.placeholderEmail},
        {"GetHost", [] { return Sdk::GetHost(); }, s.testHost},
        {"GetString testConfig", [] { return Sdk::GetString("testConfig", 0, ""); },
         R"({"log":false,"testmode":false,"adtest":false})"},
        {"GetString ab_stringValue",
         [] { return Sdk::GetString("ab_stringValue", 0, "fun_rate_switch"); }, "1"},
        {"GetString ab_stringValue absent", [] { return Sdk::GetString("ab_stringValue", 0, "x"); },
         ""},
        {"GetFloat ab_floatValue",
         [] { return T(Sdk::GetFloat("ab_floatValue", 0, "audit_mode_switch")); }, "2"},
        {"GetFloat ab_floatValue absent", [] { return T(Sdk::GetFloat("ab_floatValue", 0, "x")); },
         "-1"},
        {"GetDoubleConfig", [] { return T(Sdk::GetDoubleConfig("anything")); }, "-1"},
        {"GetObject", [] { return T(Sdk::GetObject("header", 0, "")); }, "null"},
        {"LaunchApp", [] { return T(Sdk::LaunchApp("com.example.other")); }, "True"},
        {"Jump2Feedback", [] { return T(Sdk::Jump2Feedback("a@b.example")); }, "True"},
        {"Jump2SendEmail", [] { return T(Sdk::Jump2SendEmail("a@b.example")); }, "True"},
        {"Jump2GpMark", [] { return T(Sdk::Jump2GpMark()); }, "True"},
        {"Jump2Amazon", [] { return T(Sdk::Jump2Amazon()); }, "True"},
    });

    using namespace std::chrono;
    // The simulator's network time is compared with the system clock in milliseconds, read on both
    // sides of the call.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t ntp = Sdk::GetLong("ab_ntpTime", 0, "");
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, ntp);
    EXPECT_LE(ntp, after);
}

TEST_F(SdkFacade, EveryBackendAnswersUnservedKeysWithTheSentinels) {
    const sdk::SimulatorSettings s = PackagedSettings();
    // Factories rather than finished objects, so that each backend is built after the reset that
    // precedes its turn.
    std::vector<std::function<std::unique_ptr<sdk::IBridge>()>> backends = {
        [&] { return std::make_unique<sdk::FixedAndroidProxy>(s); },
        [&] { return std::make_unique<sdk::EmptyProxy>(s); },
        [&] { return std::make_unique<sdk::DefaultProxy>(s); },
    };
    for (const auto& make : backends) {
        // Clears what the previous backend left behind before the next one is installed.
        toolkit_test::ResetToolkit();
        sdk::Mgr::UseBridge(make());
        // Adds the backend's class name to a failure, since the same checks run for all three.
        SCOPED_TRACE(sdk::Mgr::GetBridge().ClassName());
        const std::string key = "noSuchKey";
        // These three return nothing; the test only asks that an unknown key passes through them
        // without trouble.
        Sdk::On(key, 1, "x");
        Sdk::Do(key, 1, true, "x");
        Sdk::Set(key, 1, true, "x", 5);
        EXPECT_FALSE(Sdk::Is(key, 1, "x"));
        // Unlike Is, a jump with an unknown key answers true.
        EXPECT_TRUE(Sdk::Jump(key, "x", 1));
        EXPECT_EQ(Sdk::GetInt(key, 1, "x"), SdkConst::DEFAULT_INT);
        EXPECT_EQ(Sdk::GetString(key, 1, "x"), SdkConst::DEFAULT_STRING);
        EXPECT_EQ(Sdk::GetLong(key, 1, "x"), SdkConst::DEFAULT_LONG);
        EXPECT_EQ(Sdk::GetFloat(key, 1, "x"), SdkConst::DEFAULT_FLOAT);
        EXPECT_EQ(Sdk::GetDouble(key, 1, "x"), SdkConst::DEFAULT_DOUBLE);
        EXPECT_FALSE(Sdk::GetObject(key, 1, "x").has_value());
        // Keys differ by case only: still unserved.
        EXPECT_FALSE(Sdk::Is("NETWORKOK", 0, ""));
        // The simulator answers 0 for the lower-case form of this key, so the sentinel shows that
        // the case matters.
        EXPECT_EQ(Sdk::GetInt("AD_FULLADTIMES", 0, ""), SdkConst::DEFAULT_INT);
    }
}

TEST_F(SdkFacade, RewardedShowIsActedOutBeforeTheRequestReturns) {
    Heard heard;
    Sdk::addAction(heard.Listener("L"));

    // A question in form, but it plays the whole show: the five events are compared right after it
    // with no frame pumped in between.
    EXPECT_TRUE(Sdk::Is("ad_showRewardAd", 7, ""));
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"L:ad_onAdShow,7,", "L:ad_onAdVideoStarted,7,",
                                        "L:ad_onAdVideoComplete,7,", "L:ad_onAdRewardVerify,7,",
                                        "L:ad_onAdClosed,7,"}));
    // A rewarded show raises its own count and leaves the full-screen one alone.
    EXPECT_EQ(Sdk::GetInt("ad_rewardAdTimes", 0, ""), 1);
    EXPECT_EQ(Sdk::GetInt("ad_fullAdTimes", 0, ""), 0);

    heard.events.clear();
    // The same five events come through Do, now for position 3, and the count goes from 1 to 2.
    Sdk::Do("ad_load2ShowReward", 3, false, "");
    EXPECT_EQ(heard.events.size(), 5u);
    EXPECT_EQ(heard.events.back(), "L:ad_onAdClosed,3,");
    EXPECT_EQ(Sdk::GetInt("ad_rewardAdTimes", 0, ""), 2);
}

TEST_F(SdkFacade, FullScreenShowsAreCountedOnlyWhenLoadedThroughShowOrLoad) {
    Heard heard;
    Sdk::addAction(heard.Listener("L"));

    EXPECT_TRUE(Sdk::Is("ad_showOrLoadAd", 2, ""));
    EXPECT_TRUE(Sdk::Is("ad_showOrLoadAd", 2, ""));
    EXPECT_TRUE(Sdk::Is("ad_showAd", 4, ""));
    EXPECT_TRUE(Sdk::Is("ad_showOpenAd", 5, ""));
    // Four shows were played but only the two through ad_showOrLoadAd count; the other two send
    // the same pair of events.
    EXPECT_EQ(Sdk::GetInt("ad_fullAdTimes", 0, ""), 2);
    EXPECT_EQ(Sdk::GetInt("ad_rewardAdTimes", 0, ""), 0);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"L:ad_onAdShow,2,", "L:ad_onAdClosed,2,",
                                                      "L:ad_onAdShow,2,", "L:ad_onAdClosed,2,",
                                                      "L:ad_onAdShow,4,", "L:ad_onAdClosed,4,",
                                                      "L:ad_onAdShow,5,", "L:ad_onAdClosed,5,"}));
}

TEST_F(SdkFacade, EachListenerHearsAWholeShowBeforeTheNext) {
    Heard heard;
    // The pointers are kept because the test registers one of them twice and later removes it.
    auto first = heard.Listener("A");
    auto second = heard.Listener("B");
    Sdk::addAction(first);
    Sdk::addAction(second);
    Sdk::addAction(first);  // twice: hears everything twice

    // With the listeners registered as A, B, A, each entry gets show and close before the next
    // entry hears anything: three entries with two events make six.
    Sdk::Is("ad_showAd", 1, "");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"A:ad_onAdShow,1,", "A:ad_onAdClosed,1,",
                                                      "B:ad_onAdShow,1,", "B:ad_onAdClosed,1,",
                                                      "A:ad_onAdShow,1,", "A:ad_onAdClosed,1,"}));

    // Removal takes the first occurrence only.
    Sdk::removeAction(first);
    heard.events.clear();
    Sdk::Is("ad_showAd", 1, "");
    // The list A, B, A has become B, A, so B now hears the show first and A hears it once.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"B:ad_onAdShow,1,", "B:ad_onAdClosed,1,",
                                                      "A:ad_onAdShow,1,", "A:ad_onAdClosed,1,"}));
}

TEST_F(SdkFacade, PrivacyAndTermsJumpsOpenTheConfigurationDocumentsPages) {
    const sdk::SimulatorSettings s = PackagedSettings();
    sdk::SdkTest::SetStageLog(true);  // the call log shows each document fetch
    engine::LogCapture capture;

    // The address passed in is not used: the page comes from the configuration document, so this
    // call and the one with an empty argument open the same page.
    EXPECT_TRUE(Sdk::Jump2PrivacyCenter("https://ignored.example.org/"));
    EXPECT_TRUE(Sdk::Jump2TermsUse(""));
    EXPECT_TRUE(Sdk::Jump2PrivacyCenter(""));

    // Two privacy jumps and one terms jump were made, hence the counts of 2 and 1.
    EXPECT_EQ(toolkit_test::CountContaining(capture, "ZUdarer:OpenUrl: " + s.gameConfig.privacyUrl),
              2u);
    EXPECT_EQ(toolkit_test::CountContaining(capture, "ZUdarer:OpenUrl: " + s.gameConfig.termUrl),
              1u);
    EXPECT_EQ(toolkit_test::CountContaining(capture, "OpenUrl: https://ignored"), 0u);
    // Three jumps but a single fetch: the document is kept after its first reading.
    EXPECT_EQ(toolkit_test::CountContaining(capture, "[GetString]--util_getConfigJson"), 1u);
}

// The simulator with a configuration document that is not JSON.
class BrokenDocumentProxy : public sdk::FixedAndroidProxy {
  public:
    using FixedAndroidProxy::FixedAndroidProxy;
    std::string GetString(const std::string& key, std::int32_t intValue,
                          const std::string& strValue) override {
        // Only the document's key gets the unreadable text; other strings still come from the
        // simulator.
        return key == SdkConst::JSON_NAME ? "{ not json"
                                          : FixedAndroidProxy::GetString(key, intValue, strValue);
    }
};

TEST_F(SdkFacade, UnreadableConfigurationDocumentOpensNothingAndSaysSo) {
    // Installed before any command, so the simulator is not built in its place.
    sdk::Mgr::UseBridge(std::make_unique<BrokenDocumentProxy>(PackagedSettings()));
    engine::LogCapture capture;

    EXPECT_FALSE(Sdk::Jump2PrivacyCenter(""));
    EXPECT_FALSE(capture.Contains("OpenUrl"));
    // The warning goes to the engine's log, so it appears although the toolkit log is off, and the
    // toolkit's own lines stay empty.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 "FixedAndroidProxy: the configuration document"));
    EXPECT_TRUE(toolkit_test::ToolkitLines(capture).empty());
}

TEST_F(SdkFacade, CallLogPrintsEachFamilyOnlyWhileTheSwitchIsOn) {
    // Each call is paired with its exact line: the family in brackets, the arguments joined by
    // "--" and, for calls that answer, the result after "=>". An empty argument leaves its
    // separators side by side, as in "market----0". Named commands show the general key they are
    // turned into.
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
        {[] { Sdk::OnGameEnter(); }, "ZUdarer:[On]--gameEnter--0--"},
        {[] { Sdk::Do("ad_loadAd", 2, true, "x"); }, "ZUdarer:[Do]--ad_loadAd--2--True--x"},
        {[] { Sdk::Is("ad_hadCache", 0, ""); }, "ZUdarer:[Is]--ad_hadCache--0--=>True"},
        {[] { Sdk::Jump2GpMark(); }, "ZUdarer:[Jump]--market----0=>True"},
        {[] { Sdk::CopyTextToClipboard("hi"); },
         "ZUdarer:[Set]--copyTextToClipboard--0--False--hi--"},
        {[] { Sdk::Set("custom", 1, true, "s", 5); }, "ZUdarer:[Set]--custom--1--True--s--5"},
        {[] { Sdk::GetNotchScreen(); }, "ZUdarer:[GetInt]--notchScreen--0--=>-1"},
        {[] { Sdk::GetSysCountryCode(); }, "ZUdarer:[GetString]--sysCountryCode--0--=>US"},
        {[] { Sdk::GetLong("none", 3, "k"); }, "ZUdarer:[GetLong]--none--3--k=>-1"},
        {[] { Sdk::GetFloat("ab_floatValue", 0, "fun_rate_switch"); },
         "ZUdarer:[GetFloat]--ab_floatValue--0--fun_rate_switch=>1"},
        {[] { Sdk::GetDoubleConfig("k"); }, "ZUdarer:[GetDouble]--config_doubleValue--0--k=>-1"},
        {[] { Sdk::GetObject("any", 0, ""); }, "ZUdarer:[GetObject]--any--0--=>null"},
    };

    {
        // The inner block ends this capture before the second pass begins.
        engine::LogCapture capture;
        for (const auto& [call, line] : calls) {
            // The backend is built during this pass, so the second pass finds it ready and each
            // call can be held to exactly one line.
            call();
        }
        EXPECT_TRUE(toolkit_test::ToolkitLines(capture).empty());
    }

    sdk::SdkTest::SetStageLog(true);
    for (const auto& [call, line] : calls) {
        // A new capture for each call ties the line to the call that wrote it.
        engine::LogCapture capture;
        call();
        const auto lines = toolkit_test::ToolkitLines(capture);
        // Fatal on purpose, as the next checks read the first element.
        ASSERT_EQ(lines.size(), 1u) << line;
        EXPECT_EQ(lines[0].text, line);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Log);
    }

    // A log line handed to the backend is not echoed by the call log.
    engine::LogCapture capture;
    // This key carries log text to the backend, so tracing it like another Set would add a second
    // line for each one logged.
    Sdk::Set("PrintLog", 0, false, "a line", {});
    EXPECT_TRUE(toolkit_test::ToolkitLines(capture).empty());
}

TEST_F(SdkFacade, StartUpWithTheLogOffPrintsOnlyTheHostDescriptionWarning) {
    engine::LogCapture capture;
    Sdk::OnGameInit();

    const auto lines = toolkit_test::ToolkitLines(capture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "ZUdarer:clazz: ");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    // The full capture holds one line too, so start-up wrote nothing through the engine's log
    // either.
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(sdk::SdkAb::AllowGameFun());
}

TEST_F(SdkFacade, StartUpWithTheLogOnAnnouncesTheBackendThroughTheToolkitLog) {
    // Switched on before start-up, because the announcement is made while OnGameInit runs.
    sdk::SdkTest::SetStageLog(true);
    engine::LogCapture capture;
    Sdk::OnGameInit();

    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Log, "ZUdarer:FixedAndroidProxy--Version:SDK_18.1.0"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Log, "ZUdarer:[On]--GameInit--0--"));
    // This warning also appears with the log off, so it does not depend on the switch.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "ZUdarer:clazz: "));
}

TEST_F(SdkFacade, SimulatorThatCannotBeBuiltFallsBackToTheEmptyBackend) {
    // Has to come before the first command: that is when the simulator is built and its settings
    // are needed.
    sdk::SimulatorSettings::SetSourcePath(RAMPART_SOURCE_ASSET_DIR "/toolkit/no-such-file.json");
    engine::LogCapture capture;

    Sdk::OnGameInit();
    // The failure to build does not reach the caller; start-up finishes on the empty backend.
    EXPECT_TRUE(Sdk::IsEmptyPackage());
    EXPECT_NE(dynamic_cast<sdk::EmptyProxy*>(&sdk::Mgr::GetBridge()), nullptr);
    // Two warnings are expected, one naming the backend that failed and one giving the reason with
    // the file's name.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "FixedAndroidProxy cannot be built"));
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "no-such-file.json: cannot open the file"));
    // The fallback is announced plainly, without the toolkit prefix and whatever
    // the switches.
    bool versionLine = false;
    // The text is compared whole, so a line carrying the toolkit prefix would not match; the flag
    // stays set once a line has matched.
    for (const auto& line : capture.Lines()) {
        versionLine |= line.text == "EmptyProxy--Version:SDK_18.1.0" &&
                       line.level == engine::LogLevel::Warning;
    }
    EXPECT_TRUE(versionLine);
    // The log is off: the host description is the only toolkit line.
    const auto lines = toolkit_test::ToolkitLines(capture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "ZUdarer:clazz: ");
    // The opposite of start-up on the simulator, where the same switch reads true.
    EXPECT_FALSE(sdk::SdkAb::AllowGameFun());
}

}  // namespace
