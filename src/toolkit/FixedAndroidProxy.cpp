/*
 * Builds the simulator backend from the game's own configuration and adds the opening of the
 * privacy and terms pages. Jump picks the link by key; the first use makes LoadLinks read both
 * links from the configuration document, and later calls reuse the stored strings.
 */
#include "toolkit/FixedAndroidProxy.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "toolkit/Mgr.h"
#include "toolkit/OpenUrl.h"
#include "toolkit/SdkConst.h"

namespace sdk {

namespace {

SimulatorProfile FixedProfile(const SimulatorSettings& s) {
    SimulatorProfile profile;
    profile.className = "FixedAndroidProxy";
    profile.testSwitches = false;
    profile.testTable = SimulatorBridge::StandardTestTable();
    profile.appName = s.gameConfig.GameName;
    profile.email = s.placeholderEmail;
    profile.host = s.testHost;
    profile.header = SimulatorBridge::HeaderDocument(s, s.gameConfig.ProductId);
    profile.configDocument = SimulatorBridge::ConfigDocument(
        s, s.gameConfig.ProductId, s.gameConfig.privacyUrl, s.gameConfig.termUrl);
    return profile;
}

// A missing member and one that is not a string both give an empty text, so a malformed document
// cannot make the typed read throw.
std::string TextMember(const nlohmann::json& document, const char* name) {
    const auto member = document.find(name);
    return member != document.end() && member->is_string() ? member->get<std::string>() : "";
}

}  // namespace

FixedAndroidProxy::FixedAndroidProxy(const SimulatorSettings& settings)
    : SimulatorBridge(FixedProfile(settings)) {}

engine::Result<std::unique_ptr<FixedAndroidProxy>> FixedAndroidProxy::Create() {
    auto settings = SimulatorSettings::Load();
    if (!settings) {
        return settings.error();
    }
    return std::make_unique<FixedAndroidProxy>(settings.value());
}

// Keys other than the two pages are answered with true and open nothing.
bool FixedAndroidProxy::Jump(const std::string& key, const std::string&, std::int32_t) {
    const bool privacy = key == SdkConst::PRIVACY_CENTER;
    if (!privacy && key != SdkConst::TERMS_USE) {
        return true;
    }
    // A reference, not a copy: LoadLinks assigns the members, and the link it has just read must
    // be visible below. An empty link counts as not loaded, so it is looked for again on the next
    // call.
    std::string& url = privacy ? _privacyUrl : _termsOfUsUrl;
    if (url.empty() && !LoadLinks()) {
        return false;
    }
    OpenUrl(url);
    return true;
}

// Fetched through the dispatcher so that the read shows in the call log.
bool FixedAndroidProxy::LoadLinks() {
    const std::string text = Mgr::GetString(SdkConst::JSON_NAME, 0, "");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches together with arrays and plain values.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Debug::LogWarning(
            "FixedAndroidProxy: the configuration document is not a JSON object; no page opened");
        return false;
    }
    _privacyUrl = TextMember(document, "privacy_url");
    _termsOfUsUrl = TextMember(document, "trems_url");
    return true;
}

}  // namespace sdk
