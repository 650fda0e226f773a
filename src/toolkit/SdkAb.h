#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// A/B values decided by the publisher, the switches derived from them, and the
// network time. Reads go to the backend every time and turn its sentinels into
// the caller's default. Arrival events of the backend are handled on the main
// thread (through the main-thread queue); callbacks run there too.
class SdkAb {
  public:
    static constexpr const char* FUN_RATE_SWITCH = "fun_rate_switch";
    static constexpr const char* FUNC_STATUS = "func_status";

    // Callbacks are registered and removed by identity.
    using Callback = std::shared_ptr<const std::function<void()>>;

    // Registers the event listener with the backend once; later calls do nothing.
    static void Init();

    static std::string GetAbStringValue(const std::string& key, const std::string& defaultValue);
    // -1 is the backend's "absent", so it always gives the default.
    static std::int32_t GetAbIntValue(const std::string& key, std::int32_t defaultValue);
    static float GetAbFloatValue(const std::string& key, float defaultValue);
    static bool GetAbBooleanValue(const std::string& key);

    static bool IsRateOpen();
    static bool AllowGameFun();
    static void UpdateAllowGameFun();

    static bool HadInitNtpTime();
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t GetCurrentNtpTime();

    static void AddAbListener(const Callback& action);
    static void RemoveAbListener(const Callback& action);
    static void AddNtpListener(const Callback& action);
    static void RemoveNtpListener(const Callback& action);

    // The listener registered with the backend. May run on any thread: it only
    // queues the event for the next frame.
    static void OnAction(const std::string& key, std::int32_t intValue,
                         const std::string& strValue);

    static void Reset();
};

}  // namespace sdk
