#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/IBridge.h"

namespace sdk {

// The toolkit's dispatcher: owns the one backend, writes every command to the
// call log (printed only while the toolkit log switch is on) and forwards it.
class Mgr {
  public:
    // The backend, built on first use: the simulator in use, or the empty backend
    // when the simulator cannot be built. It never changes afterwards.
    static IBridge& GetBridge();
    static bool IsEmptyPackage();

    static void On(const std::string& key, std::int32_t intValue, const std::string& strValue);
    static void Do(const std::string& key, std::int32_t intValue, bool boolValue,
                   const std::string& strValue);
    static bool Is(const std::string& key, std::int32_t intValue, const std::string& strValue);
    static bool Jump(const std::string& key, const std::string& strValue, std::int32_t intValue);
    static void Set(const std::string& key, std::int32_t intValue, bool boolValue,
                    const std::string& strValue, const AnyObject& anyObject);
    static std::int32_t GetInt(const std::string& key, std::int32_t intValue,
                               const std::string& strValue);
    static std::string GetString(const std::string& key, std::int32_t intValue,
                                 const std::string& strValue);
    static std::int64_t GetLong(const std::string& key, std::int32_t intValue,
                                const std::string& strValue);
    static float GetFloat(const std::string& key, std::int32_t intValue,
                          const std::string& strValue);
    static double GetDouble(const std::string& key, std::int32_t intValue,
                            const std::string& strValue);
    static AnyObject GetObject(const std::string& key, std::int32_t intValue,
                               const std::string& strValue);

    // Listener registration for any delegate type of SdkAction; not logged.
    template <class Listener>
    static void addAction(const Listener& action) {
        GetBridge().addAction(action);
    }
    template <class Listener>
    static void removeAction(const Listener& action) {
        GetBridge().removeAction(action);
    }

    static void IOS_SetIsHideIdfaReward(std::function<bool()> isHide);
    static void IOS_SetIdfaRewardCallback(std::function<void(std::int32_t)> callback);
    static void IOS_SetIDFACallback(std::function<void()> callback);
    static void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback);
    static void IOS_SetAudioAction(std::function<void()> audioPause,
                                   std::function<void()> audioResume);

    // Tests: install a backend before the first command (after Reset).
    static void UseBridge(std::unique_ptr<IBridge> bridge);
    // Drops the backend; the next command builds a new one.
    static void Reset();
};

}  // namespace sdk
