/*
 * Gives the game two ways to the same backend: named operations, which supply the key and the
 * unused arguments themselves, and raw commands, where the caller chooses all of them. Both pass
 * through Mgr, so they share its call log and its lazily built backend. The class holds no state
 * of its own, and the forwarders are inline and add no checks. OnGameInit has to come first for
 * SdkAb to hear the backend's events.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "toolkit/Mgr.h"
#include "toolkit/TextValue.h"

namespace sdk {

// The toolkit facade the game calls: one operation per service fact or action,
// each sending one command through Mgr, plus the raw command families.
class Sdk {
  public:
    // Appears in the start-up line, behind the backend's class name.
    static constexpr const char* Version = "SDK_18.1.0";

    // Start-up of the toolkit; the framework driver calls it once per process, on
    // the main thread.
    static void OnGameInit();
    // Sends GAME_ENTER on each call; nothing here holds back a repeated one.
    static void OnGameEnter();

    static std::int32_t GetNotchScreen();
    static std::string GetBuglyId();
    static bool IsUpdateUser();
    static bool IsSdkReady();
    // The name is not checked: an empty one is sent to the backend as it is.
    static bool IsInstalled(const std::string& packageName);
    static bool HasAmazon();
    // Sends the launch command directly, without asking IsInstalled first; the result is the
    // backend's answer.
    static bool LaunchApp(const std::string& packageName);
    static bool Jump2Feedback(const std::string& eMai);
    static bool Jump2SendEmail(const std::string& eMai);
    // The url is neither parsed nor changed on its way to the backend.
    static bool Jump2PrivacyCenter(const std::string& url);
    static bool Jump2TermsUse(const std::string& url);
    // Carries no target, so the backend has to know which page to open. The same holds for
    // Jump2Amazon.
    static bool Jump2GpMark();
    static bool Jump2Amazon();
    static std::string GetAppName();
    static std::string GetEmail();
    static std::string GetSysLanguageCode();
    static std::string GetSysCountryCode();
    static std::string GetNetCountryCode();
    static void CopyTextToClipboard(const std::string& text);
    static std::string GetHost();
    // In the four config getters, key is the name of the config and not a command key.
    static std::string GetStringConfig(const std::string& key);
    static bool GetBoolConfig(const std::string& key);
    static std::int32_t GetIntConfig(const std::string& key);
    static double GetDoubleConfig(const std::string& key);
    static std::string GetHeader();
    static std::string GetGaId();
    static std::string GetProductId();
    static std::int32_t GetVersionCode();
    static std::string GetVersionName();
    static std::string GetPackageName();
    static bool IsNetworkOk();
    static std::string GetMediaSource();
    static std::string GetMediaSourceAdSet();

    // Asking this before any command builds the backend.
    static bool IsEmptyPackage() { return Mgr::IsEmptyPackage(); }
    // One switch-controlled line of the toolkit log.
    static void Log(const TextValue& message);

    // The raw command families, as Mgr has them.
    static void On(const std::string& key, std::int32_t intValue, const std::string& strValue) {
        // On, Do and Set return nothing, so the caller learns of no failure through them.
        Mgr::On(key, intValue, strValue);
    }
    static void Do(const std::string& key, std::int32_t intValue, bool boolValue,
                   const std::string& strValue) {
        Mgr::Do(key, intValue, boolValue, strValue);
    }
    static bool Is(const std::string& key, std::int32_t intValue, const std::string& strValue) {
        return Mgr::Is(key, intValue, strValue);
    }
    // The text comes before the number here, the reverse of the other families.
    static bool Jump(const std::string& key, const std::string& strValue, std::int32_t intValue) {
        return Mgr::Jump(key, strValue, intValue);
    }
    static void Set(const std::string& key, std::int32_t intValue, bool boolValue,
                    const std::string& strValue, const AnyObject& anyObject) {
        // Mgr leaves the "PrintLog" key out of its call log, so that rule applies to raw commands
        // sent from here too.
        Mgr::Set(key, intValue, boolValue, strValue, anyObject);
    }
    static std::int32_t GetInt(const std::string& key, std::int32_t intValue,
                               const std::string& strValue) {
        return Mgr::GetInt(key, intValue, strValue);
    }
    static std::string GetString(const std::string& key, std::int32_t intValue,
                                 const std::string& strValue) {
        return Mgr::GetString(key, intValue, strValue);
    }
    // No named operation of this class uses the 64-bit family; SdkAb reads the NTP time through
    // it.
    static std::int64_t GetLong(const std::string& key, std::int32_t intValue,
                                const std::string& strValue) {
        return Mgr::GetLong(key, intValue, strValue);
    }
    static float GetFloat(const std::string& key, std::int32_t intValue,
                          const std::string& strValue) {
        return Mgr::GetFloat(key, intValue, strValue);
    }
    static double GetDouble(const std::string& key, std::int32_t intValue,
                            const std::string& strValue) {
        return Mgr::GetDouble(key, intValue, strValue);
    }
    // The result can be null, and is passed on as such.
    static AnyObject GetObject(const std::string& key, std::int32_t intValue,
                               const std::string& strValue) {
        return Mgr::GetObject(key, intValue, strValue);
    }

    // Templates, so that one forwarder serves each delegate type. Listener is deduced from the
    // argument and must be a type the backend's addAction accepts; otherwise the call does not
    // compile.
    template <class Listener>
    static void addAction(const Listener& action) {
        Mgr::addAction(action);
    }
    // Keep hold of the listener that was registered, as SdkAb does with its own, to have it at
    // hand for removal.
    template <class Listener>
    static void removeAction(const Listener& action) {
        Mgr::removeAction(action);
    }

    // In this group the callbacks are taken by value and moved through Mgr to the backend. An
    // empty std::function is passed on unchecked, so the backend is what has to deal with it.
    static void IOS_SetIsHideIdfaReward(std::function<bool()> isHide) {
        Mgr::IOS_SetIsHideIdfaReward(std::move(isHide));
    }
    static void IOS_SetIdfaRewardCallback(std::function<void(std::int32_t)> callback) {
        Mgr::IOS_SetIdfaRewardCallback(std::move(callback));
    }
    static void IOS_SetIDFACallback(std::function<void()> callback) {
        Mgr::IOS_SetIDFACallback(std::move(callback));
    }
    static void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback) {
        Mgr::IOS_SetAddTipsCallback(std::move(callback));
    }
    static void IOS_SetAudioAction(std::function<void()> audioPause,
                                   std::function<void()> audioResume) {
        Mgr::IOS_SetAudioAction(std::move(audioPause), std::move(audioResume));
    }
};

}  // namespace sdk
