#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/SLockList.h"
#include "platform/core/Debug.h"

namespace {

using Callback = std::function<void()>;
using List = game::SLockList<int, Callback>;

void Deliver(List& list, int type) {
    list.Call(type, [](const Callback& callback) { callback(); });
}

// Distinct owner keys; only their addresses matter.
struct Owners {
    int a = 0, b = 0, c = 0, stranger = 0;
};

TEST(SLockList, DeliversLiveCallbacksInRegistrationOrder) {
    List list;
    Owners owner;
    std::vector<std::string> calls;
    list.Add(&owner.a, 2, [&] { calls.push_back("a1"); });
    list.Add(&owner.b, 2, [&] { calls.push_back("b"); });
    list.Add(&owner.a, 2, [&] { calls.push_back("a2"); });
    list.Add(&owner.c, 0, [&] { calls.push_back("c"); });

    Deliver(list, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));

    list.Remove(&owner.a);
    list.Remove(&owner.a);         // nothing left: harmless
    list.Remove(&owner.stranger);  // never registered: harmless
    calls.clear();
    int walked = 0;
    for (const Callback& callback : list[2]) {
        callback();
        ++walked;
    }
    EXPECT_EQ(walked, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_EQ(list.Count(2), 1);

    // Types never registered, beyond the last chain or negative, deliver nothing.
    calls.clear();
    Deliver(list, 1);
    Deliver(list, 9);
    Deliver(list, -1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(list[-3].begin() != list[-3].end(), false);
}

TEST(SLockList, ANegativeEventTypeIsRefusedWithAnErrorLine) {
    List list;
    Owners owner;
    std::vector<std::string> calls;
    engine::Debug::SetEcho(false);
    engine::LogCapture log;
    list.Add(&owner.a, -1, [&] { calls.push_back("refused"); });
    list.Add(&owner.a, 0, [&] { calls.push_back("kept"); });
    engine::Debug::SetEcho(true);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused event type -1"));
    EXPECT_EQ(list.Count(-1), 0);
    Deliver(list, -1);
    Deliver(list, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
    list.Remove(&owner.a);
    EXPECT_EQ(list.Count(0), 0);
}

TEST(SLockList, RemovalDuringDeliveryTakesEffectAtOnce) {
    List list;
    Owners owner;
    std::vector<std::string> calls;
    // The first callback removes its own owner and then still uses its captured
    // state: the callback must outlive its removal until the walk is over.
    std::string label = "a1 after removing itself";
    list.Add(&owner.a, 1, [&, label] {
        list.Remove(&owner.a);
        calls.push_back(label);
    });
    list.Add(&owner.b, 1, [&] {
        calls.push_back("b removes c");
        list.Remove(&owner.c);
    });
    list.Add(&owner.a, 1, [&] { calls.push_back("a2"); });
    list.Add(&owner.c, 1, [&] { calls.push_back("c"); });
    list.Add(&owner.b, 1, [&] { calls.push_back("b2"); });

    Deliver(list, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1 after removing itself", "b removes c", "b2"}));

    calls.clear();
    Deliver(list, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b removes c", "b2"}));
    EXPECT_EQ(list.Count(1), 2);
}

TEST(SLockList, CallbackAddedDuringDeliveryIsReachedBySameDelivery) {
    List list;
    Owners owner;
    std::vector<std::string> calls;
    list.Add(&owner.a, 0, [&] {
        calls.push_back("a");
        if (calls.size() == 1) {
            list.Add(&owner.b, 0, [&] { calls.push_back("b added"); });
            // A higher type grows the chain list while chain 0 is being walked.
            for (int type = 1; type < 64; ++type) {
                list.Add(&owner.c, type, [] {});
            }
        }
    });

    Deliver(list, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b added"}));
    EXPECT_EQ(list.Count(63), 1);
}

TEST(SLockList, NestedCallOfTheSameTypeWaitsForTheOuterDelivery) {
    List list;
    Owners owner;
    std::vector<std::string> calls;
    int depth = 0;
    list.Add(&owner.a, 0, [&] {
        calls.push_back("0 first");
        if (depth++ == 0) {
            Deliver(list, 0);  // queued: type 0 is being delivered
            Deliver(list, 1);  // another type: runs at once
        }
    });
    list.Add(&owner.b, 0, [&] { calls.push_back("0 second"); });
    list.Add(&owner.b, 1, [&] { calls.push_back("1"); });

    // The queued call of type 0 must neither run inside type 1's delivery (type 0
    // is still locked then) nor be re-queued forever: it runs after the outer one.
    Deliver(list, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0 first", "1", "0 second", "0 first", "0 second"}));
    EXPECT_FALSE(list.IsDelivering(0));
}

}  // namespace
