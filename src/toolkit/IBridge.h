/*
 * Declares the contract between the toolkit and its backends. A request is a family, chosen by the
 * method, and a string key within it; the remaining arguments are that key's parameters. Each
 * family has its own listener type with an add and a remove method. The proxies reach this
 * interface through SimulatorBridge, which takes their differing answers as a profile, and
 * override single families where they need more.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/SdkAction.h"

namespace sdk {

// A backend of the toolkit: answers the eleven command families and keeps the
// listeners that receive its events. Every backend answers an unserved key with
// the sentinels of SdkConst. Backends are used from the main thread only.
class IBridge {
  public:
    // Virtual so that a backend held through a pointer to this interface is destroyed as its real
    // class.
    virtual ~IBridge() = default;

    virtual void On(const std::string& key, std::int32_t intValue, const std::string& strValue) = 0;
    // The integer comes before the boolean. C++ converts silently between the two, so swapped
    // arguments still compile.
    virtual void Do(const std::string& key, std::int32_t intValue, bool boolValue,
                    const std::string& strValue) = 0;
    virtual bool Is(const std::string& key, std::int32_t intValue, const std::string& strValue) = 0;
    // The string comes before the integer in this family.
    virtual bool Jump(const std::string& key, const std::string& strValue,
                      std::int32_t intValue) = 0;
    // Besides the simple parameters, this family can carry a whole object.
    virtual void Set(const std::string& key, std::int32_t intValue, bool boolValue,
                     const std::string& strValue, const AnyObject& anyObject) = 0;
    // The families that return a value share one parameter list. C++ cannot overload on the return
    // type alone, so the type is part of the method's name.
    virtual std::int32_t GetInt(const std::string& key, std::int32_t intValue,
                                const std::string& strValue) = 0;
    virtual std::string GetString(const std::string& key, std::int32_t intValue,
                                  const std::string& strValue) = 0;
    // For values beyond the 32-bit range, which ends at 2147483647.
    virtual std::int64_t GetLong(const std::string& key, std::int32_t intValue,
                                 const std::string& strValue) = 0;
    virtual float GetFloat(const std::string& key, std::int32_t intValue,
                           const std::string& strValue) = 0;
    virtual double GetDouble(const std::string& key, std::int32_t intValue,
                             const std::string& strValue) = 0;
    virtual AnyObject GetObject(const std::string& key, std::int32_t intValue,
                                const std::string& strValue) = 0;

    // The overload is chosen by the listener's pointer type alone. A class that overrides just
    // some of these hides the inherited overloads when called through its own type, unless it
    // brings them back with a using declaration.
    virtual void addAction(const SdkAction::Ptr<SdkAction::OnAction>& action) = 0;
    // Adding returns no handle, so a caller that wants to remove its listener later has to keep
    // the pointer it added.
    virtual void removeAction(const SdkAction::Ptr<SdkAction::OnAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::DoAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::DoAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::IsAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::IsAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::JumpAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::JumpAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::SetAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::SetAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetIntAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetIntAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetStringAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetStringAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetLongAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetLongAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetFloatAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetFloatAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetDoubleAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetDoubleAction>& action) = 0;
    virtual void addAction(const SdkAction::Ptr<SdkAction::GetObjectAction>& action) = 0;
    virtual void removeAction(const SdkAction::Ptr<SdkAction::GetObjectAction>& action) = 0;

    // Hooks of the other phone platform's host; no backend of this game uses them.
    virtual void IOS_SetIsHideIdfaReward(std::function<bool()> isHide) = 0;
    virtual void IOS_SetIdfaRewardCallback(std::function<void(std::int32_t)> callback) = 0;
    virtual void IOS_SetIDFACallback(std::function<void()> callback) = 0;
    virtual void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback) = 0;
    // Both callbacks have the same type, so only their position tells pause from resume.
    virtual void IOS_SetAudioAction(std::function<void()> audioPause,
                                    std::function<void()> audioResume) = 0;

    // The backend's class name, for the start-up version line.
    virtual const char* ClassName() const = 0;
};

}  // namespace sdk
