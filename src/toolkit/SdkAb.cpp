/*
 * Answers questions about AB values and network time, and tells registered callbacks when either
 * arrives. Init registers OnAction with the backend; OnAction only queues the event's key, and
 * HandleOnMainThread later updates the flags and calls the matching list during PumpFrame. The
 * flags and lists have no lock, so they must be used on the main thread.
 */
#include "toolkit/SdkAb.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "toolkit/LoomQueue.h"
#include "toolkit/Mgr.h"
#include "toolkit/SdkAction.h"
#include "toolkit/SdkConst.h"

namespace sdk {

namespace {

// Main-thread state, except _onAction, which Init sets before any event can come.
bool _allowGameFun = false;
// Doubles as the mark that Init has run, which keeps a second Init from registering twice.
SdkAction::Ptr<SdkAction::OnAction> _onAction;
// Set by the first server-time event and kept until Reset.
bool _hadInitNtpTime = false;
std::vector<SdkAb::Callback> _abActions;
std::vector<SdkAb::Callback> _ntpActions;

// The size check must come first, as std::equal reads b only as far as a reaches. The unsigned
// char parameters keep std::tolower defined for bytes above 127.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Removes one entry per call: a callback added twice is still called once after one removal.
void RemoveFirst(std::vector<SdkAb::Callback>& list, const SdkAb::Callback& action) {
    auto found = std::find(list.begin(), list.end(), action);
    if (found != list.end()) {
        list.erase(found);
    }
}

// A copy, so that a callback may add or remove callbacks while called.
void CallAll(const std::vector<SdkAb::Callback>& list) {
    // A callback removed during the round is still called in it; one added has to wait for the
    // next event.
    const std::vector<SdkAb::Callback> snapshot = list;
    for (const auto& callback : snapshot) {
        (*callback)();
    }
}

void HandleOnMainThread(const std::string& key) {
    if (EqualsIgnoringCase(key, SdkConst::AB_ON_SUCCESS)) {
        // Refreshed before the callbacks run, so AllowGameFun already gives them the new value.
        SdkAb::UpdateAllowGameFun();
        CallAll(_abActions);
    } else if (EqualsIgnoringCase(key, SdkConst::AB_ON_CURRENT_SERVER_TIME)) {
        _hadInitNtpTime = true;
        CallAll(_ntpActions);
    }
    // "ab_onFailed" and every other event (advertisements among them): nothing.
}

}  // namespace

void SdkAb::Init() {
    if (_onAction) {
        return;
    }
    // Registered before the flag is read, so a change in between is not lost: its event queues
    // another read.
    _onAction = SdkAction::Make<SdkAction::OnAction>(&SdkAb::OnAction);
    Mgr::addAction(_onAction);
    _allowGameFun = Mgr::Is(SdkConst::ALLOW_GAME_FUN, 0, "");
}

std::string SdkAb::GetAbStringValue(const std::string& key, const std::string& defaultValue) {
    std::string value = Mgr::GetString(SdkConst::AB_STRING_VALUE, 0, key);
    return value.empty() ? defaultValue : value;
}

// DEFAULT_INT stands for "no value": with defaultValue 5, that answer returns 5. A real value
// equal to it is replaced too.
std::int32_t SdkAb::GetAbIntValue(const std::string& key, std::int32_t defaultValue) {
    const std::int32_t value = Mgr::GetInt(SdkConst::AB_INT_VALUE, 0, key);
    return value == SdkConst::DEFAULT_INT ? defaultValue : value;
}

float SdkAb::GetAbFloatValue(const std::string& key, float defaultValue) {
    const float value = Mgr::GetFloat(SdkConst::AB_FLOAT_VALUE, 0, key);
    return value == SdkConst::DEFAULT_FLOAT ? defaultValue : value;
}

bool SdkAb::GetAbBooleanValue(const std::string& key) {
    return Mgr::Is(SdkConst::AB_BOOLEAN_VALUE, 0, key);
}

bool SdkAb::IsRateOpen() {
    return GetAbBooleanValue(FUN_RATE_SWITCH);
}
bool SdkAb::AllowGameFun() {
    return _allowGameFun;
}
void SdkAb::UpdateAllowGameFun() {
    _allowGameFun = Mgr::Is(SdkConst::ALLOW_GAME_FUN, 0, "");
}

// Once the event has come, no command is sent. A true answer from the backend is not stored, so
// until then each call asks again.
bool SdkAb::HadInitNtpTime() {
    return _hadInitNtpTime || Mgr::Is(SdkConst::AB_HAS_INIT_NTP_TIME, 0, "");
}

std::int64_t SdkAb::GetCurrentNtpTime() {
    return Mgr::GetLong(SdkConst::AB_NTP_TIME, 0, "");
}

void SdkAb::AddAbListener(const Callback& action) {
    _abActions.push_back(action);
}
void SdkAb::RemoveAbListener(const Callback& action) {
    RemoveFirst(_abActions, action);
}
void SdkAb::AddNtpListener(const Callback& action) {
    _ntpActions.push_back(action);
}
void SdkAb::RemoveNtpListener(const Callback& action) {
    RemoveFirst(_ntpActions, action);
}

void SdkAb::OnAction(const std::string& key, std::int32_t, const std::string&) {
    // Captures a copy of key, since the caller's string may be gone by the time the frame runs.
    LoomQueue::QueueOnMainThread([key] { HandleOnMainThread(key); });
}

void SdkAb::Reset() {
    _allowGameFun = false;
    // Lets the next Init register again, for instance with a new backend after Mgr::Reset. Nothing
    // is unregistered from the current backend here.
    _onAction.reset();
    _hadInitNtpTime = false;
    _abActions.clear();
    _ntpActions.clear();
}

}  // namespace sdk
