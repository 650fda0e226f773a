#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

// An object passed through the protocol (the last argument of Set, the answer of
// GetObject). An empty object is the protocol's null.
using AnyObject = std::any;

// Listener delegate types, one per command family. Listeners are registered and
// removed by identity, so they travel as shared pointers: keep the pointer you
// added to remove it again. Answering listeners return nothing (an empty optional)
// when they have no answer.
class SdkAction {
  public:
    using OnAction = std::function<void(const std::string& key, std::int32_t intValue,
                                        const std::string& strValue)>;
    using DoAction = std::function<void(const std::string& key, std::int32_t intValue,
                                        bool boolValue, const std::string& strValue)>;
    using IsAction = std::function<std::optional<bool>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using JumpAction = std::function<std::optional<bool>(
        const std::string& key, const std::string& strValue, std::int32_t intValue)>;
    using SetAction =
        std::function<void(const std::string& key, std::int32_t intValue, bool boolValue,
                           const std::string& strValue, const AnyObject& anyObject)>;
    using GetIntAction = std::function<std::optional<std::int32_t>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using GetStringAction = std::function<std::optional<std::string>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using GetLongAction = std::function<std::optional<std::int64_t>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using GetFloatAction = std::function<std::optional<float>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using GetDoubleAction = std::function<std::optional<double>(
        const std::string& key, std::int32_t intValue, const std::string& strValue)>;
    using GetObjectAction = std::function<AnyObject(const std::string& key, std::int32_t intValue,
                                                    const std::string& strValue)>;

    template <class F>
    using Ptr = std::shared_ptr<const F>;

    // Wraps a callable as a listener of type F.
    template <class F, class Callable>
    static Ptr<F> Make(Callable&& callable) {
        return std::make_shared<const F>(std::forward<Callable>(callable));
    }
};

}  // namespace sdk
