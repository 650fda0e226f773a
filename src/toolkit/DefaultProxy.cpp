/*
 * Builds a simulator backend from the loaded settings: DefaultProfile fills in the answers and the
 * SimulatorBridge constructor receives them. Unlike the game's own backend, its documents use the
 * class's two fixed product ids.
 */
#include "toolkit/DefaultProxy.h"

namespace sdk {

namespace {

// A free function, because the profile must be complete before the base class is constructed.
SimulatorProfile DefaultProfile(const SimulatorSettings& s) {
    SimulatorProfile profile;
    profile.className = "DefaultProxy";
    profile.testSwitches = true;
    profile.testTable = SimulatorBridge::StandardTestTable();
    profile.appName = s.fixedAppName;
    profile.email = s.placeholderEmail;
    profile.host = s.testHost;
    profile.header = SimulatorBridge::HeaderDocument(s, DefaultProxy::kHeaderProductId);
    profile.configDocument = SimulatorBridge::ConfigDocument(s, DefaultProxy::kConfigProductId,
                                                             s.fixedPrivacyUrl, s.fixedTermUrl);
    return profile;
}

}  // namespace

DefaultProxy::DefaultProxy(const SimulatorSettings& settings)
    : SimulatorBridge(DefaultProfile(settings)) {}

// A settings error is handed to the caller unchanged and no backend is built.
engine::Result<std::unique_ptr<DefaultProxy>> DefaultProxy::Create() {
    auto settings = SimulatorSettings::Load();
    if (!settings) {
        return settings.error();
    }
    return std::make_unique<DefaultProxy>(settings.value());
}

}  // namespace sdk
