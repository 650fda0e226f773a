/*
 * Gives the two sides of the command protocol one shared spelling for every command, question and
 * event, plus the sentinel answers for keys a backend does not serve. A caller hands one of these
 * keys to Mgr with a number, a text and sometimes a flag, and the backend picks its answer by
 * comparing that key, as SimulatorBridge does. Events travel the other way, from the backend to
 * listeners, under keys from the same set. The constants are plain character pointers, so compare
 * them with a std::string; comparing two pointers would compare addresses.
 */
#pragma once

#include <cstdint>

namespace sdk {

// The key strings of the toolkit's command protocol and the answers every backend
// gives for a key it does not serve. Backends compare keys exactly (case matters);
// event listeners compare event keys without regard to case.
class SdkConst {
  public:
    // Answers for unserved keys, one per result type.
    static constexpr std::int32_t DEFAULT_INT = -1;
    // -1.0 is exact in binary floating point, so a caller can test for this answer with == and
    // needs no tolerance.
    static constexpr float DEFAULT_FLOAT = -1.0f;
    static constexpr double DEFAULT_DOUBLE = -1.0;
    // Read as a time in milliseconds since 1970, -1 lies just before the epoch, so it cannot be
    // mistaken for a present-day network time.
    static constexpr std::int64_t DEFAULT_LONG = -1;
    static constexpr const char* DEFAULT_STRING = "";

    // Host method names, for a host-backed bridge.
    static constexpr const char* METHOD_ON = "on";
    // These names begin in lower case while the C++ methods are Do, GetInt and so on, so they
    // cannot be swapped for the method names.
    static constexpr const char* METHOD_DO = "do";
    static constexpr const char* METHOD_IS = "is";
    // The matching listener type, JumpAction, takes the text before the number; the other listener
    // types take the number first.
    static constexpr const char* METHOD_JUMP = "jump";
    static constexpr const char* METHOD_SET = "set";
    static constexpr const char* METHOD_GET_INT = "getInt";
    static constexpr const char* METHOD_GET_STRING = "getString";
    static constexpr const char* METHOD_GET_LONG = "getLong";
    static constexpr const char* METHOD_GET_FLOAT = "getFloat";
    static constexpr const char* METHOD_GET_DOUBLE = "getDouble";
    static constexpr const char* METHOD_GET_OBJECT = "getObject";

    // Game and links.
    static constexpr const char* GAME = "game";
    // Capital G here but a small one in "gameEnter": with exact comparison, "gameInit" would count
    // as an unserved key.
    static constexpr const char* GAME_INIT = "GameInit";
    static constexpr const char* GAME_ENTER = "gameEnter";
    static constexpr const char* PRIVACY_CENTER = "privacyCenter";
    static constexpr const char* TERMS_USE = "termsUse";
    static constexpr const char* FEEDBACK = "feedback";
    static constexpr const char* SEND_EMAIL = "sendEmail";
    static constexpr const char* MARKET = "market";
    static constexpr const char* URL = "url";
    static constexpr const char* AMAZON = "amazon";
    static constexpr const char* LAUNCH_APP = "launchApp";

    // Device and install facts.
    static constexpr const char* ALLOW_GAME_FUN = "allowGameFun";
    static constexpr const char* HAS_AMAZON = "hasAmazon";
    static constexpr const char* IS_INSTALLED = "isInstalled";
    // The simulator answers this key in Is, with false, so there it is a question and not a
    // command.
    static constexpr const char* UPDATE_USER = "updateUser";
    static constexpr const char* NETWORK_OK = "networkOk";
    static constexpr const char* SDK_READY = "sdkReady";
    // The answer is the text of a JSON object that SdkTest::Init fetches and keeps. Its members,
    // such as "log" or "testmode", are looked up inside that text and are not protocol keys.
    static constexpr const char* TEST_CONFIG = "testConfig";
    // The capital L matters: the configuration document has a separate member spelled "bugly_id".
    static constexpr const char* BUGLY_ID = "bugLyId";
    static constexpr const char* MEDIA_SOURCE = "mediaSource";
    static constexpr const char* MEDIA_SOURCE_AD_SET = "mediaSourceAdSet";
    static constexpr const char* SYS_LANGUAGE_CODE = "sysLanguageCode";
    static constexpr const char* SYS_COUNTRY_CODE = "sysCountryCode";
    static constexpr const char* APP_NAME = "appName";
    static constexpr const char* EMAIL = "email";
    static constexpr const char* HOST = "host";
    static constexpr const char* HEADER = "header";
    static constexpr const char* GA_ID = "gaId";
    static constexpr const char* PRODUCT_ID = "productId";
    static constexpr const char* VERSION_NAME = "versionName";
    static constexpr const char* NOTCH_SCREEN = "notchScreen";
    static constexpr const char* VERSION_CODE = "versionCode";
    // Sent through Set by SdkTest::SetTestMode, with the new state in the bool argument. The
    // members "TestMode" and "testmode" of the test configuration are different strings and are
    // read only by SdkTest::Init.
    static constexpr const char* TEST_MODE = "testMode";
    // Sent through Set by SdkTest::SetStageLog. The test configuration's member for the same
    // switch is all lower case, "stagelog".
    static constexpr const char* STAGE_LOG = "stageLog";
    static constexpr const char* COPY_TEXT_TO_CLIPBOARD = "copyTextToClipboard";
    static constexpr const char* PRINT_LOG = "PrintLog";
    static constexpr const char* PACKAGE_NAME = "packageName";

    // Remote configuration.
    static constexpr const char* CONFIG_STRING_VALUE = "config_stringValue";
    // The simulator serves none of the config_ keys, so there a read through Is, GetInt or
    // GetDouble gives false, -1 or -1.0.
    static constexpr const char* CONFIG_BOOLEAN_VALUE = "config_booleanValue";
    static constexpr const char* CONFIG_INT_VALUE = "config_intValue";
    static constexpr const char* CONFIG_DOUBLE_VALUE = "config_doubleValue";

    // A/B values and network time.
    static constexpr const char* AB_STRING_VALUE = "ab_stringValue";
    // The name of the wanted value travels in the text argument, not in the key:
    // Is("ab_booleanValue", 0, "fun_rate_switch") asks for the value called fun_rate_switch.
    static constexpr const char* AB_BOOLEAN_VALUE = "ab_booleanValue";
    // A yes or no question for Is; the time itself is a separate GetLong request under
    // AB_NTP_TIME.
    static constexpr const char* AB_HAS_INIT_NTP_TIME = "ab_hasInitNtpTime";
    static constexpr const char* AB_INT_VALUE = "ab_intValue";
    static constexpr const char* AB_FLOAT_VALUE = "ab_floatValue";
    // The simulator's own commands raise none of the ab_on keys; there, such an event has to be
    // sent through RaiseOnAction.
    static constexpr const char* AB_ON_FAILED = "ab_onFailed";
    static constexpr const char* AB_ON_SUCCESS = "ab_onSuccess";
    static constexpr const char* AB_ON_CURRENT_SERVER_TIME = "ab_onCurrentServerTime";
    static constexpr const char* AB_NTP_COUNTRY_CODE = "ab_ntpCountryCode";
    static constexpr const char* AB_NTP_TIME = "ab_ntpTime";

    // Advertisement requests.
    static constexpr const char* AD_LOAD_AD = "ad_loadAd";
    static constexpr const char* AD_LOAD_2_SHOW_BANNER = "ad_load2ShowBanner";
    static constexpr const char* AD_LOAD_REWARD_AD = "ad_loadRewardAd";
    // The simulator takes this one through Do, so the caller learns the outcome only from events,
    // whereas AD_SHOW_REWARD_AD goes through Is and also returns an answer.
    static constexpr const char* AD_LOAD_2_SHOW_REWARD = "ad_load2ShowReward";
    static constexpr const char* AD_LOAD_2_SHOW_NATIVE = "ad_load2ShowNative";
    static constexpr const char* AD_AD_PAGE_SHOW = "ad_adPageShow";
    static constexpr const char* AD_AD_PAGE_CLICK = "ad_adPageClick";
    static constexpr const char* AD_HAD_CACHE = "ad_hadCache";
    static constexpr const char* AD_SHOW_AD = "ad_showAd";
    static constexpr const char* AD_CLOSE_AD = "ad_closeAd";
    static constexpr const char* AD_SHOW_OPEN_AD = "ad_showOpenAd";
    static constexpr const char* AD_SHOW_REWARD_AD = "ad_showRewardAd";
    static constexpr const char* AD_SHOW_OR_LOAD_AD = "ad_showOrLoadAd";
    // Read with GetInt. In the simulator this counts both ways of requesting a rewarded show.
    static constexpr const char* AD_REWARD_AD_TIMES = "ad_rewardAdTimes";
    static constexpr const char* AD_FULL_AD_TIMES = "ad_fullAdTimes";
    static constexpr const char* AD_BANNER_VISIBLE = "ad_bannerVisible";
    static constexpr const char* AD_NATIVE_VISIBLE = "ad_nativeVisible";
    static constexpr const char* AD_NATIVE_UPDATE_XY_WH = "ad_nativeUpdateXyWh";
    static constexpr const char* AD_NATIVE_AD_IS_FILL_VIEW = "ad_nativeAdIsFillView";

    // Advertisement events, delivered to OnAction listeners.
    static constexpr const char* AD_ON_AD_CLICKED = "ad_onAdClicked";
    // The last event of a simulated show, so a listener can do its tidying up here.
    static constexpr const char* AD_ON_AD_CLOSED = "ad_onAdClosed";
    static constexpr const char* AD_ON_AD_LOADED = "ad_onAdLoaded";
    static constexpr const char* AD_ON_AD_FAILED = "ad_onAdFailed";
    static constexpr const char* AD_ON_AD_SHOW = "ad_onAdShow";
    static constexpr const char* AD_ON_AD_COLLAPSED = "ad_onAdCollapsed";
    static constexpr const char* AD_ON_AD_EXPANDED = "ad_onAdExpanded";
    // In a simulated rewarded show this comes after the video has completed and before the close,
    // so a reward given here is in place when AD_ON_AD_CLOSED arrives.
    static constexpr const char* AD_ON_AD_REWARD_VERIFY = "ad_onAdRewardVerify";
    static constexpr const char* AD_ON_AD_VIDEO_COMPLETE = "ad_onAdVideoComplete";
    static constexpr const char* AD_ON_AD_VIDEO_STARTED = "ad_onAdVideoStarted";

    // Tracking.
    static constexpr const char* TRACK = "track";

    // Keys of the protocol that no operation of this game sends.
    static constexpr const char* FS_INIT = "fs_init";
    static constexpr const char* FS_CHECK = "fs_check";
    static constexpr const char* FS_ENTER = "fs_enter";
    static constexpr const char* FS_APP_LANGUAGE_CODE = "fs_appLanguageCode";
    static constexpr const char* FS_SHARE_APP_SWITCH = "fs_shareAppSwitch";
    static constexpr const char* FS_APP_CURRENCY = "fs_appCurrency";
    static constexpr const char* FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD =
        "fs_setMainGameAndBaseWithdrawThreshold";
    static constexpr const char* FS_SET_FISSION_GAME_WITH_IDS = "fs_setFissionGameWithIDs";
    static constexpr const char* FS_SET_FISSION_LISTENER = "fs_setFissionListener";

    // The configuration document.
    static constexpr const char* JSON_NAME = "util_getConfigJson";
};

}  // namespace sdk
