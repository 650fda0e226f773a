#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/IBridge.h"
#include "toolkit/SimulatorSettings.h"

namespace sdk {

// What sets one simulator backend apart from the others.
struct SimulatorProfile {
    const char* className = "";
    // The value of all three switches of the test configuration.
    bool testSwitches = false;
    // The A/B table: name and integer value, in this order.
    std::vector<std::pair<std::string, int>> testTable;
    std::string appName;
    std::string email;
    std::string host;
    std::string header;          // the request-header document, or ""
    std::string configDocument;  // the configuration document, or ""
    bool showOrLoadAdAnswer = true;
    // When false, "allowGameFun" is always false.
    bool allowGameFunFromTable = true;
};

// An in-process backend that answers every key from fixed values and acts out
// advertisements as shown and completed at once: each show calls the OnAction
// listeners synchronously, before the request returns. The three simulators of
// the toolkit differ only in their profile (and one in its links).
class SimulatorBridge : public IBridge {
  public:
    ~SimulatorBridge() override;

    void On(const std::string& key, std::int32_t intValue, const std::string& strValue) override;
    void Do(const std::string& key, std::int32_t intValue, bool boolValue,
            const std::string& strValue) override;
    bool Is(const std::string& key, std::int32_t intValue, const std::string& strValue) override;
    bool Jump(const std::string& key, const std::string& strValue, std::int32_t intValue) override;
    void Set(const std::string& key, std::int32_t intValue, bool boolValue,
             const std::string& strValue, const AnyObject& anyObject) override;
    std::int32_t GetInt(const std::string& key, std::int32_t intValue,
                        const std::string& strValue) override;
    std::string GetString(const std::string& key, std::int32_t intValue,
                          const std::string& strValue) override;
    std::int64_t GetLong(const std::string& key, std::int32_t intValue,
                         const std::string& strValue) override;
    float GetFloat(const std::string& key, std::int32_t intValue,
                   const std::string& strValue) override;
    double GetDouble(const std::string& key, std::int32_t intValue,
                     const std::string& strValue) override;
    AnyObject GetObject(const std::string& key, std::int32_t intValue,
                        const std::string& strValue) override;

    void addAction(const SdkAction::Ptr<SdkAction::OnAction>& a) override { _onActions.Add(a); }
    void removeAction(const SdkAction::Ptr<SdkAction::OnAction>& a) override {
        _onActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::DoAction>& a) override { _doActions.Add(a); }
    void removeAction(const SdkAction::Ptr<SdkAction::DoAction>& a) override {
        _doActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::IsAction>& a) override { _isActions.Add(a); }
    void removeAction(const SdkAction::Ptr<SdkAction::IsAction>& a) override {
        _isActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::JumpAction>& a) override { _jumpActions.Add(a); }
    void removeAction(const SdkAction::Ptr<SdkAction::JumpAction>& a) override {
        _jumpActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::SetAction>& a) override { _setActions.Add(a); }
    void removeAction(const SdkAction::Ptr<SdkAction::SetAction>& a) override {
        _setActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetIntAction>& a) override {
        _getIntActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetIntAction>& a) override {
        _getIntActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetStringAction>& a) override {
        _getStringActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetStringAction>& a) override {
        _getStringActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetLongAction>& a) override {
        _getLongActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetLongAction>& a) override {
        _getLongActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetFloatAction>& a) override {
        _getFloatActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetFloatAction>& a) override {
        _getFloatActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetDoubleAction>& a) override {
        _getDoubleActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetDoubleAction>& a) override {
        _getDoubleActions.Remove(a);
    }
    void addAction(const SdkAction::Ptr<SdkAction::GetObjectAction>& a) override {
        _getObjectActions.Add(a);
    }
    void removeAction(const SdkAction::Ptr<SdkAction::GetObjectAction>& a) override {
        _getObjectActions.Remove(a);
    }

    void IOS_SetIsHideIdfaReward(std::function<bool()>) override {}
    void IOS_SetIdfaRewardCallback(std::function<void(std::int32_t)>) override {}
    void IOS_SetIDFACallback(std::function<void()>) override {}
    void IOS_SetAddTipsCallback(std::function<void(const std::string&)>) override {}
    void IOS_SetAudioAction(std::function<void()>, std::function<void()>) override {}

    const char* ClassName() const override { return profile_.className; }

    // The A/B table as JSON text. SetTestJson accepts a JSON object only and
    // answers whether it did.
    bool SetTestJson(const std::string& jsonText);
    std::string GetTestJson() const;

    // Calls every OnAction listener with one event, in registration order, the
    // way the backend delivers its own events.
    void RaiseOnAction(const std::string& key, std::int32_t intValue, const std::string& strValue);

    // The A/B table served by the simulators in use.
    static std::vector<std::pair<std::string, int>> StandardTestTable();
    static std::string HeaderDocument(const SimulatorSettings& settings, std::int32_t productId);
    static std::string ConfigDocument(const SimulatorSettings& settings, std::int32_t productId,
                                      const std::string& privacyUrl, const std::string& termUrl);

  protected:
    explicit SimulatorBridge(SimulatorProfile profile);

  private:
    // Listeners of one delegate type, by identity; one listener may be added twice.
    template <class F>
    class Listeners {
      public:
        void Add(const SdkAction::Ptr<F>& action) { list_.push_back(action); }
        void Remove(const SdkAction::Ptr<F>& action) {
            auto found = std::find(list_.begin(), list_.end(), action);
            if (found != list_.end()) {
                list_.erase(found);
            }
        }
        // A copy, so that a listener may add or remove listeners while called.
        std::vector<SdkAction::Ptr<F>> Snapshot() const { return list_; }

      private:
        std::vector<SdkAction::Ptr<F>> list_;
    };

    void ActOutFullScreenShow(std::int32_t position);
    void ActOutRewardedShow(std::int32_t position);
    void ActOut(std::int32_t position, std::initializer_list<const char*> events);
    bool TestValueIsOne(const std::string& name) const;

    SimulatorProfile profile_;
    std::string _testConfig;
    std::unique_ptr<nlohmann::ordered_json> _testJson;
    std::int32_t fullAdTimes = 0;
    std::int32_t rewardAdTimes = 0;

    Listeners<SdkAction::OnAction> _onActions;
    Listeners<SdkAction::DoAction> _doActions;
    Listeners<SdkAction::IsAction> _isActions;
    Listeners<SdkAction::JumpAction> _jumpActions;
    Listeners<SdkAction::SetAction> _setActions;
    Listeners<SdkAction::GetIntAction> _getIntActions;
    Listeners<SdkAction::GetStringAction> _getStringActions;
    Listeners<SdkAction::GetLongAction> _getLongActions;
    Listeners<SdkAction::GetFloatAction> _getFloatActions;
    Listeners<SdkAction::GetDoubleAction> _getDoubleActions;
    Listeners<SdkAction::GetObjectAction> _getObjectActions;
};

}  // namespace sdk
