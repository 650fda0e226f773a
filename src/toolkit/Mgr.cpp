/*
 * Routes toolkit commands to one backend that is built on first use and shared by all threads. A
 * command gets the backend from GetBridge and forwards its arguments unchanged; On, Do and Set
 * compose their log line before the call, the commands with a result after it, because the line
 * ends with that result. The mutex covers building, installing and dropping the backend, not the
 * commands, so calls from several threads can be inside the backend at once. Reset must not
 * overlap with a running command.
 */
#include "toolkit/Mgr.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <utility>

#include "platform/core/Debug.h"
#include "toolkit/EmptyProxy.h"
#include "toolkit/FixedAndroidProxy.h"
#include "toolkit/SdkConst.h"
#include "toolkit/SdkLog.h"

namespace sdk {

namespace {

std::mutex gBridgeMutex;
// Sole owner of the backend, changed only under gBridgeMutex. _bridge points to the same object,
// so the two must be changed together.
std::unique_ptr<IBridge> gOwnedBridge;
// Read without the lock once set; the backend never changes while the game runs.
std::atomic<IBridge*> _bridge{nullptr};

// Lines are composed only when they will print: commands can be frequent.
bool LogOn() {
    return SdkLog::WillPrint(false);
}

}  // namespace

IBridge& Mgr::GetBridge() {
    // Fast path without the lock: the acquire pairs with the release stores below, so a thread
    // that sees the pointer also sees the finished object behind it.
    if (IBridge* bridge = _bridge.load(std::memory_order_acquire)) {
        return *bridge;
    }
    std::lock_guard lock(gBridgeMutex);
    // Another thread may have built the backend while this one waited. Relaxed is enough here,
    // since the mutex already orders this read after that thread's writes.
    if (IBridge* bridge = _bridge.load(std::memory_order_relaxed)) {
        return *bridge;
    }
    // Runs with the mutex held, and std::mutex is not recursive: building a backend must not send
    // a command through Mgr, which would lock it again.
    auto fixed = FixedAndroidProxy::Create();
    if (fixed) {
        gOwnedBridge = std::move(fixed.value());
    } else {
        // Only the reason is added to the log: the start-up's version line
        // announces the stand-in backend itself.
        engine::Debug::LogWarning("FixedAndroidProxy cannot be built (" + fixed.error().ToString() +
                                  "); using EmptyProxy");
        gOwnedBridge = EmptyProxy::Create();
    }
    // Published last, once either branch has filled gOwnedBridge, so that no other thread can pick
    // up the pointer too early.
    _bridge.store(gOwnedBridge.get(), std::memory_order_release);
    return *gOwnedBridge;
}

// Builds the backend if nothing has asked for it yet. The cast also matches classes derived from
// EmptyProxy.
bool Mgr::IsEmptyPackage() {
    return dynamic_cast<EmptyProxy*>(&GetBridge()) != nullptr;
}

void Mgr::On(const std::string& key, std::int32_t intValue, const std::string& strValue) {
    // Fetched before the line is logged, so on a first command the warning about a failed build
    // comes ahead of the command's own line.
    IBridge& bridge = GetBridge();
    if (LogOn()) {
        SdkLog::Log({"[On]--", key, "--", intValue, "--", strValue});
    }
    bridge.On(key, intValue, strValue);
}

void Mgr::Do(const std::string& key, std::int32_t intValue, bool boolValue,
             const std::string& strValue) {
    IBridge& bridge = GetBridge();
    if (LogOn()) {
        SdkLog::Log({"[Do]--", key, "--", intValue, "--", boolValue, "--", strValue});
    }
    bridge.Do(key, intValue, boolValue, strValue);
}

bool Mgr::Is(const std::string& key, std::int32_t intValue, const std::string& strValue) {
    const bool result = GetBridge().Is(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[Is]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

bool Mgr::Jump(const std::string& key, const std::string& strValue, std::int32_t intValue) {
    const bool result = GetBridge().Jump(key, strValue, intValue);
    if (LogOn()) {
        SdkLog::Log({"[Jump]--", key, "--", strValue, "--", intValue, "=>", result});
    }
    return result;
}

void Mgr::Set(const std::string& key, std::int32_t intValue, bool boolValue,
              const std::string& strValue, const AnyObject& anyObject) {
    IBridge& bridge = GetBridge();
    // A "PrintLog" command carries a log line itself; logging it would echo it.
    if (key != SdkConst::PRINT_LOG && LogOn()) {
        SdkLog::Log({"[Set]--", key, "--", intValue, "--", boolValue, "--", strValue, "--",
                     TextValue(anyObject)});
    }
    bridge.Set(key, intValue, boolValue, strValue, anyObject);
}

std::int32_t Mgr::GetInt(const std::string& key, std::int32_t intValue,
                         const std::string& strValue) {
    const std::int32_t result = GetBridge().GetInt(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[GetInt]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

std::string Mgr::GetString(const std::string& key, std::int32_t intValue,
                           const std::string& strValue) {
    std::string result = GetBridge().GetString(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[GetString]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

std::int64_t Mgr::GetLong(const std::string& key, std::int32_t intValue,
                          const std::string& strValue) {
    const std::int64_t result = GetBridge().GetLong(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[GetLong]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

float Mgr::GetFloat(const std::string& key, std::int32_t intValue, const std::string& strValue) {
    const float result = GetBridge().GetFloat(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[GetFloat]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

double Mgr::GetDouble(const std::string& key, std::int32_t intValue, const std::string& strValue) {
    const double result = GetBridge().GetDouble(key, intValue, strValue);
    if (LogOn()) {
        SdkLog::Log({"[GetDouble]--", key, "--", intValue, "--", strValue, "=>", result});
    }
    return result;
}

AnyObject Mgr::GetObject(const std::string& key, std::int32_t intValue,
                         const std::string& strValue) {
    AnyObject result = GetBridge().GetObject(key, intValue, strValue);
    if (LogOn()) {
        // Kept in a variable because a null object has to be spelled out as "null" in the line;
        // the caller still receives the null itself.
        const TextValue text(result);
        SdkLog::Log({"[GetObject]--", key, "--", intValue, "--", strValue, "=>",
                     text.IsNull() ? TextValue("null") : text});
    }
    return result;
}

// The IOS_ registrations write no line to the call log. Callbacks arrive by value and are moved
// on, which saves another copy of their captures.
void Mgr::IOS_SetIsHideIdfaReward(std::function<bool()> isHide) {
    GetBridge().IOS_SetIsHideIdfaReward(std::move(isHide));
}
void Mgr::IOS_SetIdfaRewardCallback(std::function<void(std::int32_t)> callback) {
    GetBridge().IOS_SetIdfaRewardCallback(std::move(callback));
}
void Mgr::IOS_SetIDFACallback(std::function<void()> callback) {
    GetBridge().IOS_SetIDFACallback(std::move(callback));
}
void Mgr::IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback) {
    GetBridge().IOS_SetAddTipsCallback(std::move(callback));
}
void Mgr::IOS_SetAudioAction(std::function<void()> audioPause, std::function<void()> audioResume) {
    GetBridge().IOS_SetAudioAction(std::move(audioPause), std::move(audioResume));
}

void Mgr::UseBridge(std::unique_ptr<IBridge> bridge) {
    std::lock_guard lock(gBridgeMutex);
    // Checked only in builds with assertions enabled. A null bridge leaves _bridge null, so the
    // next command builds the usual backend.
    assert(_bridge.load() == nullptr && "Mgr::UseBridge: call Mgr::Reset before a first command");
    gOwnedBridge = std::move(bridge);
    _bridge.store(gOwnedBridge.get(), std::memory_order_release);
}

void Mgr::Reset() {
    std::lock_guard lock(gBridgeMutex);
    // Cleared before the object is destroyed, so a later GetBridge builds a new backend.
    // References handed out earlier are invalid from here on.
    _bridge.store(nullptr);
    gOwnedBridge.reset();
}

}  // namespace sdk
