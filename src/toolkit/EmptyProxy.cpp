/*
 * Builds a backend that can be had even without settings, by giving SimulatorBridge a profile of
 * neutral answers.
 */
#include "toolkit/EmptyProxy.h"

namespace sdk {

namespace {

SimulatorProfile EmptyProfile(const SimulatorSettings& s) {
    SimulatorProfile profile;
    profile.className = "EmptyProxy";
    profile.testSwitches = false;
    // Each entry is copied, then zeroed, so the keys stay known while their values become 0.
    for (auto entry : SimulatorBridge::StandardTestTable()) {
        entry.second = 0;
        profile.testTable.push_back(entry);
    }
    profile.appName = s.fixedAppName;
    profile.email = s.placeholderEmail;
    profile.showOrLoadAdAnswer = false;
    profile.allowGameFunFromTable = false;
    return profile;
}

}  // namespace

EmptyProxy::EmptyProxy(const SimulatorSettings& settings)
    : SimulatorBridge(EmptyProfile(settings)) {}

std::unique_ptr<EmptyProxy> EmptyProxy::Create() {
    auto settings = SimulatorSettings::Load();
    // Default settings stand in for a failed load, so the caller always gets an object.
    return std::make_unique<EmptyProxy>(settings ? settings.value() : SimulatorSettings{});
}

}  // namespace sdk
