/*
 * Runs the toolkit's start-up sequence and turns each named operation into one command with a
 * fixed key. OnGameInit obtains the backend, initialises SdkTest and SdkAb, logs the version and
 * then sends GAME_INIT. The other operations keep no state: they pass their argument, if they have
 * one, in the command's text slot and return the backend's answer unchanged. Log is the exception,
 * as it writes to the toolkit log without going through Mgr.
 */
#include "toolkit/Sdk.h"

#include <string>

#include "platform/core/Debug.h"
#include "toolkit/DefaultProxy.h"
#include "toolkit/EmptyProxy.h"
#include "toolkit/SdkAb.h"
#include "toolkit/SdkConst.h"
#include "toolkit/SdkLog.h"
#include "toolkit/SdkTest.h"

namespace sdk {

namespace {

// Sent as the text of an IS_INSTALLED command. Jump2Amazon does not use it; that command carries
// no package name.
constexpr const char* kAmazonShoppingPackage = "com.amazon.mShop.android.shopping";

}  // namespace

// Phone hosts would first have their plain log lines' stack traces turned off;
// this platform prints none, so the sequence starts with the backend.
void Sdk::OnGameInit() {
    // The reference stays in use until the version line is written, so the backend must not be
    // reset during start-up.
    IBridge& bridge = Mgr::GetBridge();
    SdkTest::Init();
    SdkAb::Init();

    // A backend whose ClassName is "X" gives "X--Version:SDK_18.1.0".
    const std::string version = std::string(bridge.ClassName()) + "--Version:" + Version;
    // A stand-in backend is announced whatever the switches, so that a build
    // running without the simulator's answers is visible in the log.
    if (dynamic_cast<EmptyProxy*>(&bridge) != nullptr ||
        dynamic_cast<DefaultProxy*>(&bridge) != nullptr) {
        // Also reached for classes derived from these two, since dynamic_cast matches them as
        // well.
        engine::Debug::LogWarning(version);
    } else {
        SdkLog::Log({version});
    }

    // The host description exists only with a host-backed bridge; without one the
    // description line is always this forced, empty one.
    SdkLog::LogWarning(true, {"clazz: "});

    // Sent last: SdkAb has registered its listener by now, so events the backend raises in answer
    // to this command can reach it.
    Mgr::On(SdkConst::GAME_INIT, 0, "");
}

// Does not check that OnGameInit has run. Called first, it would still build the backend, but
// without SdkAb's listener in place.
void Sdk::OnGameEnter() {
    Mgr::On(SdkConst::GAME_ENTER, 0, "");
}

// Here and below, 0, false and "" fill the slots an operation has no argument for.
std::int32_t Sdk::GetNotchScreen() {
    return Mgr::GetInt(SdkConst::NOTCH_SCREEN, 0, "");
}
std::string Sdk::GetBuglyId() {
    return Mgr::GetString(SdkConst::BUGLY_ID, 0, "");
}
bool Sdk::IsUpdateUser() {
    return Mgr::Is(SdkConst::UPDATE_USER, 0, "");
}
bool Sdk::IsSdkReady() {
    return Mgr::Is(SdkConst::SDK_READY, 0, "");
}
bool Sdk::IsInstalled(const std::string& packageName) {
    return Mgr::Is(SdkConst::IS_INSTALLED, 0, packageName);
}
// Goes through IsInstalled, so it is logged and answered like a query for any other package.
bool Sdk::HasAmazon() {
    return IsInstalled(kAmazonShoppingPackage);
}
bool Sdk::LaunchApp(const std::string& packageName) {
    return Mgr::Jump(SdkConst::LAUNCH_APP, packageName, 0);
}
bool Sdk::Jump2Feedback(const std::string& eMai) {
    return Mgr::Jump(SdkConst::FEEDBACK, eMai, 0);
}
bool Sdk::Jump2SendEmail(const std::string& eMai) {
    return Mgr::Jump(SdkConst::SEND_EMAIL, eMai, 0);
}
bool Sdk::Jump2PrivacyCenter(const std::string& url) {
    return Mgr::Jump(SdkConst::PRIVACY_CENTER, url, 0);
}
bool Sdk::Jump2TermsUse(const std::string& url) {
    return Mgr::Jump(SdkConst::TERMS_USE, url, 0);
}
bool Sdk::Jump2GpMark() {
    return Mgr::Jump(SdkConst::MARKET, "", 0);
}
bool Sdk::Jump2Amazon() {
    return Mgr::Jump(SdkConst::AMAZON, "", 0);
}
std::string Sdk::GetAppName() {
    return Mgr::GetString(SdkConst::APP_NAME, 0, "");
}
std::string Sdk::GetEmail() {
    return Mgr::GetString(SdkConst::EMAIL, 0, "");
}
std::string Sdk::GetSysLanguageCode() {
    return Mgr::GetString(SdkConst::SYS_LANGUAGE_CODE, 0, "");
}
std::string Sdk::GetSysCountryCode() {
    return Mgr::GetString(SdkConst::SYS_COUNTRY_CODE, 0, "");
}
// Asked under a key of its own, so the answer can differ from GetSysCountryCode.
std::string Sdk::GetNetCountryCode() {
    return Mgr::GetString(SdkConst::AB_NTP_COUNTRY_CODE, 0, "");
}
// The copied text is part of the [Set] line while the toolkit log is on.
void Sdk::CopyTextToClipboard(const std::string& text) {
    Mgr::Set(SdkConst::COPY_TEXT_TO_CLIPBOARD, 0, false, text, {});
}
std::string Sdk::GetHost() {
    return Mgr::GetString(SdkConst::HOST, 0, "");
}
// The config name travels as the text, because the key slot holds the family:
// GetIntConfig("level") becomes GetInt(CONFIG_INT_VALUE, 0, "level"). No default is put in for a
// missing config, unlike the SdkAb getters; the caller gets whatever the backend answers.
std::string Sdk::GetStringConfig(const std::string& key) {
    return Mgr::GetString(SdkConst::CONFIG_STRING_VALUE, 0, key);
}
bool Sdk::GetBoolConfig(const std::string& key) {
    return Mgr::Is(SdkConst::CONFIG_BOOLEAN_VALUE, 0, key);
}
std::int32_t Sdk::GetIntConfig(const std::string& key) {
    return Mgr::GetInt(SdkConst::CONFIG_INT_VALUE, 0, key);
}
double Sdk::GetDoubleConfig(const std::string& key) {
    return Mgr::GetDouble(SdkConst::CONFIG_DOUBLE_VALUE, 0, key);
}
std::string Sdk::GetHeader() {
    return Mgr::GetString(SdkConst::HEADER, 0, "");
}
std::string Sdk::GetGaId() {
    return Mgr::GetString(SdkConst::GA_ID, 0, "");
}
std::string Sdk::GetProductId() {
    return Mgr::GetString(SdkConst::PRODUCT_ID, 0, "");
}
std::int32_t Sdk::GetVersionCode() {
    return Mgr::GetInt(SdkConst::VERSION_CODE, 0, "");
}
std::string Sdk::GetVersionName() {
    return Mgr::GetString(SdkConst::VERSION_NAME, 0, "");
}
std::string Sdk::GetPackageName() {
    return Mgr::GetString(SdkConst::PACKAGE_NAME, 0, "");
}
bool Sdk::IsNetworkOk() {
    return Mgr::Is(SdkConst::NETWORK_OK, 0, "");
}
std::string Sdk::GetMediaSource() {
    return Mgr::GetString(SdkConst::MEDIA_SOURCE, 0, "");
}
std::string Sdk::GetMediaSourceAdSet() {
    return Mgr::GetString(SdkConst::MEDIA_SOURCE_AD_SET, 0, "");
}

// The false leaves printing to the log switch, where OnGameInit passes true to force its line.
void Sdk::Log(const TextValue& message) {
    SdkLog::Log(false, {message});
}

}  // namespace sdk
