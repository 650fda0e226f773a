/*
 * Tests the typed reads of A/B values and network time, and the events that announce their
 * arrival. The reads go through the bridge to the simulator, whose answer for an absent key is
 * replaced by the caller's default. Events raised by the backend are held in the main-thread
 * queue, so a test has to pump a frame before the flags change and the listeners are called.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/FixedAndroidProxy.h"
#include "toolkit/LoomQueue.h"
#include "toolkit/SdkAb.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using sdk::SdkAb;

class SdkAbTest : public toolkit_test::ToolkitTest {};

TEST_F(SdkAbTest, ReadsTurnTheSimulatorsAbsentAnswersIntoTheDefaults) {
    SdkAb::Init();
    EXPECT_EQ(SdkAb::GetAbIntValue("lucky_gold_switch", 9), 2);
    EXPECT_EQ(SdkAb::GetAbIntValue("not_in_table", 9), 9);
    EXPECT_TRUE(SdkAb::GetAbBooleanValue("fun_rate_switch"));
    // The stored value is 2, as read above, and does not count as true.
    EXPECT_FALSE(SdkAb::GetAbBooleanValue("lucky_gold_switch"));
    EXPECT_FALSE(SdkAb::GetAbBooleanValue("not_in_table"));
    EXPECT_EQ(SdkAb::GetAbStringValue("audit_mode_switch", "d"), "2");
    EXPECT_EQ(SdkAb::GetAbStringValue("not_in_table", "d"), "d");
    EXPECT_FLOAT_EQ(SdkAb::GetAbFloatValue("lucky_gift_switch", 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(SdkAb::GetAbFloatValue("not_in_table", 0.5f), 0.5f);
    EXPECT_TRUE(SdkAb::IsRateOpen());
    EXPECT_TRUE(SdkAb::AllowGameFun());
    EXPECT_TRUE(SdkAb::HadInitNtpTime());

    using namespace std::chrono;
    // Reading the same clock before and after the call bounds the answer without a guessed
    // tolerance.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto ntp = SdkAb::GetCurrentNtpTime();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, ntp);
    EXPECT_LE(ntp, after);
}

// The simulator, but with network time not yet arrived.
class WaitingForTimeProxy : public sdk::FixedAndroidProxy {
  public:
    using FixedAndroidProxy::FixedAndroidProxy;
    bool Is(const std::string& key, std::int32_t intValue, const std::string& strValue) override {
        return key == "ab_hasInitNtpTime" ? false : FixedAndroidProxy::Is(key, intValue, strValue);
    }
};

TEST_F(SdkAbTest, ArrivalEventsAreHandledOnceAtTheNextFrame) {
    auto proxy = std::make_unique<WaitingForTimeProxy>(PackagedSettings());
    // Taken before the move: ownership passes to the manager, but the object stays where it is and
    // can still raise events.
    auto& backend = *proxy;
    sdk::Mgr::UseBridge(std::move(proxy));
    SdkAb::Init();
    SdkAb::Init();  // registers nothing more

    int ntpCalls = 0;
    int abCalls = 0;
    int removedCalls = 0;
    auto onNtp = std::make_shared<const std::function<void()>>([&] { ++ntpCalls; });
    auto onAb = std::make_shared<const std::function<void()>>([&] { ++abCalls; });
    auto removed = std::make_shared<const std::function<void()>>([&] { ++removedCalls; });
    SdkAb::AddNtpListener(onNtp);
    SdkAb::AddAbListener(onAb);
    SdkAb::AddAbListener(removed);
    // Removal is given the same shared pointer that was added.
    SdkAb::RemoveAbListener(removed);

    backend.RaiseOnAction("ab_onCurrentServerTime", 0, "");
    EXPECT_FALSE(SdkAb::HadInitNtpTime());
    EXPECT_EQ(ntpCalls, 0);
    sdk::LoomQueue::PumpFrame();
    // The backend still answers false for this key, so the true comes from the event having been
    // handled.
    EXPECT_TRUE(SdkAb::HadInitNtpTime());
    EXPECT_EQ(ntpCalls, 1);

    // A/B values arrive (keys compare without regard to case): the cached switch
    // is read again before the callbacks run.
    ASSERT_TRUE(backend.SetTestJson(R"({"zs_k": 0})"));
    // Still true although the table has changed, because the switch is cached until the event
    // arrives.
    EXPECT_TRUE(SdkAb::AllowGameFun());
    backend.RaiseOnAction("AB_ONSUCCESS", 0, "");
    backend.RaiseOnAction("ab_onFailed", 0, "");
    backend.RaiseOnAction("ad_onAdShow", 3, "");
    sdk::LoomQueue::PumpFrame();
    EXPECT_FALSE(SdkAb::AllowGameFun());
    // The three events raised above lead to one call in all.
    EXPECT_EQ(abCalls, 1);
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(ntpCalls, 1);
}

}  // namespace
