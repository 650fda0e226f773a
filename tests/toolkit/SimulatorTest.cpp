/*
 * Checks the simulated backends that answer toolkit calls when no real SDK is behind them, and the
 * settings file that feeds them. Calls go through Sdk or Mgr to the bridge in use, and the answers
 * are compared with the packaged settings or with fixed literals. Tests that install no bridge get
 * the one Mgr supplies after a reset; the others install theirs before the first call they check.
 * The settings loader is tested separately, with deliberately damaged copies of the packaged file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/DefaultProxy.h"
#include "toolkit/EmptyProxy.h"
#include "toolkit/FixedAndroidProxy.h"
#include "toolkit/Mgr.h"
#include "toolkit/Sdk.h"
#include "toolkit/SdkConst.h"
#include "toolkit/SimulatorSettings.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using nlohmann::ordered_json;
using sdk::Sdk;

// Adds nothing to the base fixture and exists to group these tests under their own name.
class Simulator : public toolkit_test::ToolkitTest {};

// Returns the names in document order, because ordered_json keeps insertion order. Plain
// nlohmann::json would sort them by key and hide a change of order.
std::vector<std::string> MemberNames(const ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items()) {
        names.push_back(item.key());
    }
    return names;
}

TEST_F(Simulator, HeaderDocumentHasItsMembersInOrder) {
    const sdk::SimulatorSettings s = PackagedSettings();
    // Parsed as ordered_json so that the members can be compared by position below.
    const ordered_json header = ordered_json::parse(Sdk::GetHeader());

    // Members tied to the packaged settings are compared with s, the rest with literals. The uuid
    // and android_id members both carry deviceUuid.
    const std::vector<std::pair<std::string, ordered_json>> expected = {
        {"version_code", 13},
        {"media_source", "af_organic"},
        {"dpi", 0},
        {"imsi", ""},
        {"screen_height", 1024},
        {"country", "CA"},
        {"adset", ""},
        {"is_upgrade_user", 1},
        {"imei", ""},
        {"google_aid", s.googleAdvertisingId},
        {"uuid", s.deviceUuid},
        {"os", 2},
        {"version_name", "1.4.0"},
        {"package_name", s.packageName},
        {"screen_width", 768},
        {"android_id", s.deviceUuid},
        {"os_language", "en-CA"},
        {"product_id", s.gameConfig.ProductId},
        {"stats_sdk_version", "2.2.1"},
        {"net", "WIFI"},
        {"idfv", s.vendorId},
        {"adgroup", ""},
        {"os_version", "12.4.1"},
        {"phone_model", "iPad Air 2"},
        {"install_days", 1},
        {"ab_test", -1},
        {"campaign", ""},
    };
    // Has to stop the test on a mismatch: with more members than expected, the loop would index
    // past the end of the table.
    ASSERT_EQ(header.size(), expected.size());
    std::size_t i = 0;
    for (const auto& item : header.items()) {
        EXPECT_EQ(item.key(), expected[i].first);
        EXPECT_EQ(item.value(), expected[i].second) << item.key();
        ++i;
    }
}

TEST_F(Simulator, ConfigurationDocumentCarriesTheGameAndPublisherValues) {
    const sdk::SimulatorSettings s = PackagedSettings();
    const ordered_json config = ordered_json::parse(Sdk::GetString("util_getConfigJson", 0, ""));

    EXPECT_EQ(config["productId"], s.gameConfig.ProductId);
    EXPECT_EQ(config["releaseProductId"], s.gameConfig.ProductId);
    EXPECT_EQ(config["privacy_url"], s.gameConfig.privacyUrl);
    EXPECT_EQ(config["trems_url"], s.gameConfig.termUrl);
    EXPECT_EQ(config["h5_tss_url"], s.accountServiceUrl);
    EXPECT_EQ(config["http_host"], s.serviceHost);
    EXPECT_EQ(config["nat_host"], s.serviceHost);
    EXPECT_EQ(config["mail"], s.supportMail);
    EXPECT_EQ(config["analy_sdk"]["url"], s.analyticsUrl);
    // Comparing the whole list catches a missing, extra or moved member, which lookups by name
    // would not.
    EXPECT_EQ(MemberNames(config["from_sdk"]),
              (std::vector<std::string>{"adjust_app_token", "adjust_event_token",
                                        "adjust_ad_revenue_001", "adjust_ad_impression",
                                        "adjust_ad_imp20", "adjust_ad_imp25", "adjust_ad_imp30"}));
}

// The packaged values must have the forms the publisher's services expect.
TEST_F(Simulator, PackagedPublisherValuesHaveTheirForms) {
    const sdk::SimulatorSettings s = PackagedSettings();
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const std::regex appToken("[a-z0-9]{12}");
    const std::regex eventToken("[A-Za-z0-9]{6}");
    const std::regex tenHex("[0-9a-f]{10}");
    const std::regex unitId("[0-9a-f]{32}");
    const std::regex https("https://[a-z0-9.-]+(/.*)?");
    const std::regex email("[a-z0-9._-]+@[a-z0-9.-]+\\.[a-z]+");
    const std::regex host("[a-z0-9-]+(\\.[a-z0-9-]+)+");
    const std::regex reverseDomain("[a-z]+(\\.[a-z0-9_]+)+");

    // The table holds pointers to the regexes above, so they must stay alive until the loop has
    // finished.
    const std::vector<std::tuple<const char*, std::string, const std::regex*>> values = {
        {"google_aid", s.googleAdvertisingId, &uuid},
        {"uuid", s.deviceUuid, &uuid},
        {"idfv", s.vendorId, &uuid},
        {"package_name", s.packageName, &reverseDomain},
        {"adjust_app_token", s.attributionAppToken, &appToken},
        {"adjust_event_token", s.attributionEventToken, &eventToken},
        {"adjust_ad_revenue_001", s.attributionAdRevenueToken, &eventToken},
        {"adjust_ad_impression", s.attributionAdImpressionToken, &eventToken},
        {"adjust_ad_imp20", s.attributionAdImpression20Token, &eventToken},
        {"adjust_ad_imp25", s.attributionAdImpression25Token, &eventToken},
        {"adjust_ad_imp30", s.attributionAdImpression30Token, &eventToken},
        {"bugly_id", s.crashReportId, &tenHex},
        {"nat_3_reward", s.rewardedUnitId, &unitId},
        {"nat_2_full", s.fullScreenUnitId, &unitId},
        {"nat_1_open", s.appOpenUnitId, &unitId},
        {"analy_sdk.url", s.analyticsUrl, &https},
        {"h5_tss_url", s.accountServiceUrl, &https},
        {"privacyUrl", s.gameConfig.privacyUrl, &https},
        {"termUrl", s.gameConfig.termUrl, &https},
        {"fixed privacyUrl", s.fixedPrivacyUrl, &https},
        {"fixed termUrl", s.fixedTermUrl, &https},
        {"email", s.placeholderEmail, &email},
        {"mail", s.supportMail, &email},
        {"host", s.testHost, &host},
        {"http_host", s.serviceHost, &host},
    };
    for (const auto& [name, value, form] : values) {
        // The whole value has to match, not just a part of it: a token of 13 characters fails the
        // 12-character form.
        EXPECT_TRUE(std::regex_match(value, *form)) << name << " = " << value;
    }
    std::vector<std::string> uuids = {s.googleAdvertisingId, s.deviceUuid, s.vendorId};
    // std::unique finds only neighbouring duplicates, so equal values must first be sorted next to
    // each other. It returns the end iterator when nothing was removed.
    std::sort(uuids.begin(), uuids.end());
    EXPECT_EQ(std::unique(uuids.begin(), uuids.end()), uuids.end()) << "three distinct UUIDs";
}

TEST_F(Simulator, BrokenSettingsFileDoesNotLoadAndNamesTheProblem) {
    std::ifstream packaged(sdk::SimulatorSettings::SourcePath());
    // The last two arguments let a parse error throw and allow comments in the packaged file. The
    // copies written below come from dump(), so they carry no comments.
    const ordered_json good = ordered_json::parse(packaged, nullptr, true, true);
    const auto path = std::filesystem::temp_directory_path() / "rampart-simulator-test.json";

    // The text is built by a function when its case runs, and problem needs to be only a part of
    // the reported message.
    struct Broken {
        const char* why;
        std::function<std::string()> text;
        std::string problem;
    };
    // In the out-of-range text, column 17 is where 1e400 begins; the largest double is about
    // 1.8e308. The 100000 open brackets are never closed either, yet the depth limit is what gets
    // reported. The remaining cases copy the good document and spoil one member, so the message
    // must name exactly that member by its path.
    const std::vector<Broken> cases = {
        {"not JSON", [] { return std::string("{ \"gameConfig\": "); }, "not valid JSON at line 1"},
        {"not an object", [] { return std::string("[1, 2]"); }, "does not hold an object"},
        {"number out of range", [] { return std::string("{ \"gameConfig\": 1e400 }"); },
         "a number out of range at line 1, column 17"},
        {"nested without end", [] { return std::string(100000, '['); },
         "nested deeper than 1000 levels"},
        {"integer beyond 32 bits",
         [&] {
             ordered_json j = good;
             // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and look like a valid
             // product, so the loader has to check the range before narrowing.
             j["gameConfig"]["ProductId"] = 4294967297LL;
             return j.dump();
         },
         "member /gameConfig/ProductId must be an integer from -2147483648 to 2147483647"},
        {"missing member",
         [&] {
             ordered_json j = good;
             j["config"].erase("h5_tss_url");
             return j.dump();
         },
         "member /config/h5_tss_url is missing"},
        {"empty text",
         [&] {
             ordered_json j = good;
             j["gameConfig"]["GameName"] = "";
             return j.dump();
         },
         "member /gameConfig/GameName must be a non-empty text"},
        {"wrong type",
         [&] {
             ordered_json j = good;
             // Digits in a text are not converted here, unlike the values read by
             // SdkTest::GetTest.
             j["gameConfig"]["ProductId"] = "30417";
             return j.dump();
         },
         "member /gameConfig/ProductId must be an integer"},
    };
    for (const Broken& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it. Opening it again for the next case discards the previous
        // content.
        std::ofstream(path) << c.text();
        const auto loaded = sdk::SimulatorSettings::Load(path.string());
        // Stops the test if the load succeeded, since there would be no error to read on the next
        // line.
        ASSERT_FALSE(loaded.ok()) << c.why;
        EXPECT_NE(loaded.error().ToString().find(c.problem), std::string::npos)
            << c.why << ": " << loaded.error().ToString();
    }

    // The same file, intact, loads.
    std::ofstream(path) << good.dump();
    // Shows that the failures above came from the damage and not from the path or from rewriting
    // the file with dump().
    EXPECT_TRUE(sdk::SimulatorSettings::Load(path.string()).ok());
    std::filesystem::remove(path);
}

TEST_F(Simulator, EmptyBackendAnswersLikeTheSimulatorExceptWhereItIsEmpty) {
    const sdk::SimulatorSettings s = PackagedSettings();
    sdk::Mgr::UseBridge(std::make_unique<sdk::EmptyProxy>(s));
    int heard = 0;
    Sdk::addAction(sdk::SdkAction::Make<sdk::SdkAction::OnAction>(
        [&](const std::string&, std::int32_t, const std::string&) { ++heard; }));

    // The ad request is answered with false, yet listeners are still called twice, so code that
    // waits for the callbacks is not left hanging.
    EXPECT_FALSE(Sdk::Is("ad_showOrLoadAd", 1, ""));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(Sdk::GetInt("ad_fullAdTimes", 0, ""), 1);
    EXPECT_FALSE(Sdk::Is("allowGameFun", 0, ""));
    EXPECT_EQ(Sdk::GetInt("ab_intValue", 0, "fun_rate_switch"), 0);
    EXPECT_FALSE(Sdk::Is("ab_booleanValue", 0, "fun_rate_switch"));
    // The documents and the host are empty texts here, so a caller cannot parse the header or the
    // configuration as JSON with this backend.
    EXPECT_EQ(Sdk::GetHeader(), "");
    EXPECT_EQ(Sdk::GetHost(), "");
    EXPECT_EQ(Sdk::GetString("util_getConfigJson", 0, ""), "");
    EXPECT_EQ(Sdk::GetAppName(), s.fixedAppName);
    EXPECT_EQ(Sdk::GetEmail(), s.placeholderEmail);
    EXPECT_EQ(Sdk::GetSysCountryCode(), "US");
    EXPECT_TRUE(Sdk::IsNetworkOk());

    engine::LogCapture capture;
    // Reports success although no OpenUrl line is logged.
    EXPECT_TRUE(Sdk::Jump2PrivacyCenter(""));
    EXPECT_FALSE(capture.Contains("OpenUrl"));
}

TEST_F(Simulator, SecondSimulatorHasItsSwitchesOnAndAFixedProduct) {
    const sdk::SimulatorSettings s = PackagedSettings();
    sdk::Mgr::UseBridge(std::make_unique<sdk::DefaultProxy>(s));

    EXPECT_EQ(Sdk::GetString("testConfig", 0, ""), R"({"log":true,"testmode":true,"adtest":true})");
    // The header and the configuration carry different fixed products, 21001 and 2559, so one
    // cannot be used to check the other.
    EXPECT_EQ(ordered_json::parse(Sdk::GetHeader())["product_id"], 21001);
    const ordered_json config = ordered_json::parse(Sdk::GetString("util_getConfigJson", 0, ""));
    EXPECT_EQ(config["productId"], 2559);
    EXPECT_EQ(config["releaseProductId"], 2559);
    EXPECT_EQ(config["privacy_url"], s.fixedPrivacyUrl);
    EXPECT_EQ(config["trems_url"], s.fixedTermUrl);
    EXPECT_EQ(Sdk::GetAppName(), s.fixedAppName);
    EXPECT_EQ(Sdk::GetInt("ab_intValue", 0, "lucky_gold_switch"), 2);
    EXPECT_TRUE(Sdk::Is("allowGameFun", 0, ""));

    engine::LogCapture capture;
    EXPECT_TRUE(Sdk::Jump2TermsUse(""));
    EXPECT_FALSE(capture.Contains("OpenUrl"));
    // Its start-up line is a plain warning, like the empty backend's.
    Sdk::OnGameInit();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "DefaultProxy--Version:SDK_18.1.0"));
}

TEST_F(Simulator, AllowGameFunFollowsTheTable) {
    auto fixed = std::make_unique<sdk::FixedAndroidProxy>(PackagedSettings());
    // SetTestJson is called on the bridge directly, so a reference is kept before ownership moves
    // to Mgr. It is valid while this bridge stays installed.
    sdk::SimulatorBridge& bridge = *fixed;
    sdk::Mgr::UseBridge(std::move(fixed));

    // Any one of the four keys is enough, but it must hold the number 1: 2 is refused, and so is
    // "1" as a text.
    const std::vector<std::pair<const char*, bool>> tables = {
        {R"({"lucky_gold_switch": 1})", true},
        {R"({"game_gold_switch": 1})", true},
        {R"({"value_state": 1})", true},
        {R"({"zs_k": 1})", true},
        {R"({"lucky_gold_switch": 2})", false},
        {R"({"zs_k": "1"})", false},
        {R"({})", false},
    };
    for (const auto& [table, allowed] : tables) {
        // Each call replaces the whole table. If tables were merged, zs_k would still be 1 from
        // the fourth one and the fifth would wrongly be allowed.
        ASSERT_TRUE(bridge.SetTestJson(table));
        EXPECT_EQ(Sdk::Is("allowGameFun", 0, ""), allowed) << table;
    }
    engine::LogCapture capture;
    EXPECT_FALSE(bridge.SetTestJson("[1]"));
    // Printing the table back recurses once per level: a table nested
    // without end is refused, not printed into a stack overflow.
    EXPECT_FALSE(
        bridge.SetTestJson("{\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}"));
    // 1e400 is too large even for a double, so the table is refused, while 1e300 below is accepted
    // and fails only when read as a float.
    EXPECT_FALSE(bridge.SetTestJson(R"({"k": 1e400})"));
    // A refused table leaves the previous one in place, here the empty object from the end of the
    // loop.
    EXPECT_EQ(bridge.GetTestJson(), R"({})");
    // A double beyond a float's range has no float to give.
    ASSERT_TRUE(bridge.SetTestJson(R"({"f": 1e300})"));
    EXPECT_EQ(sdk::Mgr::GetFloat(sdk::SdkConst::AB_FLOAT_VALUE, 0, "f"),
              sdk::SdkConst::DEFAULT_FLOAT);
}

}  // namespace
