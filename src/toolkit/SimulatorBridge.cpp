/*
 * Stands in for a real backend by answering protocol requests from a profile, a table of named
 * test values and two show counters. The constructor fills the table from the profile; A/B
 * questions look up the name in the text argument, and SetTestJson can swap the whole table later.
 * Advertisement requests show nothing: they call the registered listeners with the events of a
 * show, and do so before the request returns. The static builders at the end compose a test table
 * and JSON texts from their arguments alone and touch no bridge state.
 */
#include "toolkit/SimulatorBridge.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/data/JsonFile.h"
#include "toolkit/SdkConst.h"
#include "toolkit/TextValue.h"

namespace sdk {

namespace {

using nlohmann::ordered_json;

// Dumps never throw on text that is not valid UTF-8; such bytes are replaced.
std::string Dump(const ordered_json& document) {
    return document.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Counts from 1970-01-01 UTC, the scale SdkAb::GetCurrentNtpTime promises. It follows the
// machine's clock, so it can step back when that clock is set.
std::int64_t UtcMillisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The parameter is moved into profile_ first, so the body has to read profile_ and not profile.
SimulatorBridge::SimulatorBridge(SimulatorProfile profile)
    : profile_(std::move(profile)),
      _testJson(std::make_unique<ordered_json>(ordered_json::object())) {
    ordered_json config = ordered_json::object();
    // One profile flag drives all three members. SdkTest::Init reads "log" and "testmode", so
    // setting it turns on both the log switch and the test mode.
    config["log"] = profile_.testSwitches;
    config["testmode"] = profile_.testSwitches;
    config["adtest"] = profile_.testSwitches;
    _testConfig = Dump(config);
    // Assignment by name: if the profile lists a name twice, the later value wins.
    for (const auto& [name, value] : profile_.testTable) {
        (*_testJson)[name] = value;
    }
}

// Defined here because destroying the unique_ptr needs the complete JSON type, which this file
// includes.
SimulatorBridge::~SimulatorBridge() = default;

void SimulatorBridge::On(const std::string&, std::int32_t, const std::string&) {}

// One command has an effect; the others are dropped silently, so a tracking event sent by SdkTrack
// ends here.
void SimulatorBridge::Do(const std::string& key, std::int32_t intValue, bool, const std::string&) {
    if (key == SdkConst::AD_LOAD_2_SHOW_REWARD) {
        // Counted before the events go out, so a listener that reads AD_REWARD_AD_TIMES during the
        // show already sees this one included.
        ++rewardAdTimes;
        ActOutRewardedShow(intValue);
    }
}

// For advertisement keys the answer comes back only after every listener has heard the whole show,
// so the close event reaches them before the caller has its result.
bool SimulatorBridge::Is(const std::string& key, std::int32_t intValue,
                         const std::string& strValue) {
    if (key == SdkConst::AD_SHOW_OR_LOAD_AD) {
        ++fullAdTimes;
        ActOutFullScreenShow(intValue);
        // The events have already been sent whatever the profile says, so an answer of false does
        // not mean that no show was acted out.
        return profile_.showOrLoadAdAnswer;
    }
    // These play the same two events as above but leave fullAdTimes alone.
    if (key == SdkConst::AD_SHOW_OPEN_AD || key == SdkConst::AD_SHOW_AD) {
        ActOutFullScreenShow(intValue);
        return true;
    }
    if (key == SdkConst::AD_SHOW_REWARD_AD) {
        ++rewardAdTimes;
        ActOutRewardedShow(intValue);
        return true;
    }
    if (key == SdkConst::AD_HAD_CACHE || key == SdkConst::NETWORK_OK ||
        key == SdkConst::SDK_READY || key == SdkConst::AB_HAS_INIT_NTP_TIME) {
        return true;
    }
    if (key == SdkConst::UPDATE_USER) {
        return false;
    }
    if (key == SdkConst::ALLOW_GAME_FUN) {
        if (!profile_.allowGameFunFromTable) {
            return false;
        }
        // Any one switch equal to 1 is enough. With StandardTestTable, lucky_gold_switch is 2 and
        // does not count, but game_gold_switch is 1, so the answer is true.
        return TestValueIsOne("lucky_gold_switch") || TestValueIsOne("game_gold_switch") ||
               TestValueIsOne("value_state") || TestValueIsOne("zs_k");
    }
    if (key == SdkConst::AB_BOOLEAN_VALUE) {
        return TestValueIsOne(strValue);
    }
    return false;
}

// Reports success without opening anything, so callers take their success path.
bool SimulatorBridge::Jump(const std::string&, const std::string&, std::int32_t) {
    return true;
}

// Nothing is stored. SdkTest::SetTestMode still changes its own flag, but the test configuration
// text returned by GetString stays as the constructor made it.
void SimulatorBridge::Set(const std::string&, std::int32_t, bool, const std::string&,
                          const AnyObject&) {}

std::int32_t SimulatorBridge::GetInt(const std::string& key, std::int32_t,
                                     const std::string& strValue) {
    if (key == SdkConst::AD_REWARD_AD_TIMES) {
        return rewardAdTimes;
    }
    if (key == SdkConst::AD_FULL_AD_TIMES) {
        return fullAdTimes;
    }
    if (key == SdkConst::AB_INT_VALUE) {
        const auto entry = _testJson->find(strValue);
        // Any JSON number passes and a fraction is cut off, so 2.9 gives 2. The text "5" and the
        // boolean true are not numbers and give -1.
        if (entry != _testJson->end() && entry->is_number()) {
            return entry->get<std::int32_t>();
        }
    }
    // "notchScreen" and every unserved key.
    return SdkConst::DEFAULT_INT;
}

std::string SimulatorBridge::GetString(const std::string& key, std::int32_t,
                                       const std::string& strValue) {
    if (key == SdkConst::TEST_CONFIG) {
        return _testConfig;
    }
    if (key == SdkConst::SYS_LANGUAGE_CODE) {
        return "en";
    }
    if (key == SdkConst::SYS_COUNTRY_CODE || key == SdkConst::AB_NTP_COUNTRY_CODE) {
        return "US";
    }
    if (key == SdkConst::APP_NAME) {
        return profile_.appName;
    }
    if (key == SdkConst::EMAIL) {
        return profile_.email;
    }
    if (key == SdkConst::HOST) {
        return profile_.host;
    }
    if (key == SdkConst::HEADER) {
        return profile_.header;
    }
    if (key == SdkConst::JSON_NAME) {
        return profile_.configDocument;
    }
    if (key == SdkConst::AB_STRING_VALUE) {
        const auto entry = _testJson->find(strValue);
        if (entry == _testJson->end()) {
            return SdkConst::DEFAULT_STRING;
        }
        // Text is returned as it is, because Dump would print it as JSON with quotes around it.
        if (entry->is_string()) {
            return entry->get<std::string>();
        }
        if (entry->is_boolean()) {
            return TextValue::Of(entry->get<bool>());
        }
        if (entry->is_number_float()) {
            return TextValue::Of(entry->get<double>());
        }
        // What is left is printed as JSON: the whole number 2 becomes "2", a null becomes "null",
        // and arrays and objects keep their structure.
        return Dump(*entry);
    }
    // "bugLyId", "mediaSource", "mediaSourceAdSet", "gaId" and every unserved key.
    return SdkConst::DEFAULT_STRING;
}

std::int64_t SimulatorBridge::GetLong(const std::string& key, std::int32_t, const std::string&) {
    if (key == SdkConst::AB_NTP_TIME) {
        // Read afresh on every call, which fits the fixed yes that Is gives for
        // AB_HAS_INIT_NTP_TIME.
        return UtcMillisecondsNow();
    }
    return SdkConst::DEFAULT_LONG;
}

float SimulatorBridge::GetFloat(const std::string& key, std::int32_t, const std::string& strValue) {
    if (key == SdkConst::AB_FLOAT_VALUE) {
        // The size is checked as a double before narrowing: 0.5 passes, while 1e39 is above the
        // float limit of about 3.4e38 and gives -1.0.
        const auto entry = _testJson->find(strValue);
        // A double beyond a float's range has no float value.
        if (entry != _testJson->end() && entry->is_number() &&
            std::abs(entry->get<double>()) <= std::numeric_limits<float>::max()) {
            return entry->get<float>();
        }
    }
    return SdkConst::DEFAULT_FLOAT;
}

double SimulatorBridge::GetDouble(const std::string&, std::int32_t, const std::string&) {
    return SdkConst::DEFAULT_DOUBLE;
}

AnyObject SimulatorBridge::GetObject(const std::string&, std::int32_t, const std::string&) {
    return {};
}

// Replaces the table as a whole and does not merge: after {"zs_k": 1} the earlier entries are
// gone. On failure the old table stays in force. The log and test mode switches live in a separate
// text and do not change.
bool SimulatorBridge::SetTestJson(const std::string& jsonText) {
    // Depth-checked: the table is printed back, and printing recurses.
    auto parsed = engine::JsonFile::ParseOrdered(jsonText, "SetTestJson");
    // ok() must come first, since a failed parse has no value to inspect.
    if (!parsed.ok() || !parsed->is_object()) {
        engine::Debug::LogWarning("SetTestJson ignored: the text is not a JSON object");
        return false;
    }
    *_testJson = std::move(parsed.value());
    return true;
}

std::string SimulatorBridge::GetTestJson() const {
    return Dump(*_testJson);
}

// Sends one event to the listeners directly, on the calling thread. Unlike ActOut it takes any key
// and can carry a text.
void SimulatorBridge::RaiseOnAction(const std::string& key, std::int32_t intValue,
                                    const std::string& strValue) {
    for (const auto& listener : _onActions.Snapshot()) {
        (*listener)(key, intValue, strValue);
    }
}

void SimulatorBridge::ActOutFullScreenShow(std::int32_t position) {
    ActOut(position, {SdkConst::AD_ON_AD_SHOW, SdkConst::AD_ON_AD_CLOSED});
}

// The order matters to listeners: the reward is verified before the close. For position 3, each
// listener gets five calls, all with the number 3.
void SimulatorBridge::ActOutRewardedShow(std::int32_t position) {
    ActOut(position, {SdkConst::AD_ON_AD_SHOW, SdkConst::AD_ON_AD_VIDEO_STARTED,
                      SdkConst::AD_ON_AD_VIDEO_COMPLETE, SdkConst::AD_ON_AD_REWARD_VERIFY,
                      SdkConst::AD_ON_AD_CLOSED});
}

// Each listener receives the whole show before the next listener hears of it.
void SimulatorBridge::ActOut(std::int32_t position, std::initializer_list<const char*> events) {
    const std::string noText;
    // The calls are direct, so a listener that requests another advertisement from inside an event
    // starts a nested show, which runs to its end before this one goes on.
    for (const auto& listener : _onActions.Snapshot()) {
        for (const char* event : events) {
            (*listener)(event, position, noText);
        }
    }
}

// Only a JSON whole number 1 counts. A missing name, true, 1.0 and "1" all give false, which is
// stricter than the number check in GetInt.
bool SimulatorBridge::TestValueIsOne(const std::string& name) const {
    const auto entry = _testJson->find(name);
    return entry != _testJson->end() && entry->is_number_integer() &&
           entry->get<std::int64_t>() == 1;
}

// Only the value 1 reads as true through AB_BOOLEAN_VALUE, so the two entries with 2 read as false
// there, while GetInt still returns their 2.
std::vector<std::pair<std::string, int>> SimulatorBridge::StandardTestTable() {
    return {{"fun_rate_switch", 1},
            {"lucky_gold_switch", 2},
            {"audit_mode_switch", 2},
            {"lucky_gift_switch", 1},
            {"game_gold_switch", 1}};
}

// The members keep the order in which they are assigned. Those not taken from the arguments are
// fixed, so two calls with equal arguments give the same text.
std::string SimulatorBridge::HeaderDocument(const SimulatorSettings& s, std::int32_t productId) {
    ordered_json header = ordered_json::object();
    header["version_code"] = 13;
    header["media_source"] = "af_organic";
    header["dpi"] = 0;
    header["imsi"] = "";
    header["screen_height"] = 1024;
    header["country"] = "CA";
    header["adset"] = "";
    header["is_upgrade_user"] = 1;
    header["imei"] = "";
    header["google_aid"] = s.googleAdvertisingId;
    header["uuid"] = s.deviceUuid;
    header["os"] = 2;
    header["version_name"] = "1.4.0";
    header["package_name"] = s.packageName;
    header["screen_width"] = 768;
    // The same identifier as "uuid" above, so the two members always agree.
    header["android_id"] = s.deviceUuid;
    header["os_language"] = "en-CA";
    header["product_id"] = productId;
    header["stats_sdk_version"] = "2.2.1";
    header["net"] = "WIFI";
    header["idfv"] = s.vendorId;
    header["adgroup"] = "";
    header["os_version"] = "12.4.1";
    header["phone_model"] = "iPad Air 2";
    header["install_days"] = 1;
    header["ab_test"] = -1;
    header["campaign"] = "";
    return Dump(header);
}

// Both product members get the one productId, and both host members get serviceHost, so this
// document cannot express different values for them.
std::string SimulatorBridge::ConfigDocument(const SimulatorSettings& s, std::int32_t productId,
                                            const std::string& privacyUrl,
                                            const std::string& termUrl) {
    ordered_json fromSdk = ordered_json::object();
    fromSdk["adjust_app_token"] = s.attributionAppToken;
    fromSdk["adjust_event_token"] = s.attributionEventToken;
    fromSdk["adjust_ad_revenue_001"] = s.attributionAdRevenueToken;
    fromSdk["adjust_ad_impression"] = s.attributionAdImpressionToken;
    fromSdk["adjust_ad_imp20"] = s.attributionAdImpression20Token;
    fromSdk["adjust_ad_imp25"] = s.attributionAdImpression25Token;
    fromSdk["adjust_ad_imp30"] = s.attributionAdImpression30Token;

    ordered_json config = ordered_json::object();
    config["productId"] = productId;
    config["releaseProductId"] = productId;
    // Moved to avoid a copy, so fromSdk must be complete by now; members added to it later would
    // not reach the document.
    config["from_sdk"] = std::move(fromSdk);
    // The braces hold one pair of a text and a value, which the JSON library reads as an object
    // with the single member "url", not as an array.
    config["analy_sdk"] = ordered_json{{"url", s.analyticsUrl}};
    config["privacy_url"] = privacyUrl;
    config["trems_url"] = termUrl;
    config["mail"] = s.supportMail;
    config["bugly_id"] = s.crashReportId;
    config["http_host"] = s.serviceHost;
    config["nat_host"] = s.serviceHost;
    config["nat_3_reward"] = s.rewardedUnitId;
    config["nat_2_full"] = s.fullScreenUnitId;
    config["nat_1_open"] = s.appOpenUnitId;
    config["h5_tss_url"] = s.accountServiceUrl;
    return Dump(config);
}

}  // namespace sdk
