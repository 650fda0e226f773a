/*
 * Pins down how events treat their handlers: the order of calls, removal and addition while a
 * raise is running, exceptions, and who owns a handler. Handlers are added either by Add, which
 * returns an id for Remove, or by Subscribe, which returns an object that removes the handler when
 * it ends. Most tests let handlers append to a list of calls and compare it after each Raise. The
 * hard cases are handlers that change, clear or even destroy the event that is calling them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Event.h"

using engine::Debug;
using engine::Event;
using engine::HandlerId;
using engine::LogCapture;
using engine::LogLevel;
using engine::Subscription;

namespace {

using IntHandler = std::function<void(int)>;
using Calls = std::vector<std::string>;

// Appends rather than prepends: GCC 12 warns wrongly about "text" + std::string&&.
std::string Tag(const char* name, int value) {
    std::string tag = name;
    tag += std::to_string(value);
    return tag;
}

}  // namespace

TEST(Event, HandlersRunInSubscriptionOrderAndRemoveById) {
    Event<IntHandler> event;
    Calls calls;
    const HandlerId a = event.Add([&](int v) { calls.push_back(Tag("a", v)); });
    const HandlerId b = event.Add([&](int v) { calls.push_back(Tag("b", v)); });
    const HandlerId c = event.Add([&](int v) { calls.push_back(Tag("c", v)); });
    // Ids are never zero here, so 0 can stand for no handler.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(event.Count(), 3u);

    event.Raise(1);
    event.Remove(b);
    // Removing an id that is already gone, or 0, does nothing.
    event.Remove(b);
    event.Remove(0);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1", "a2", "c2"}));
    EXPECT_EQ(event.Count(), 2u);

    // Ids are unique across events: another event's id removes nothing here.
    Event<IntHandler> other;
    const HandlerId foreign = other.Add([](int) {});
    event.Remove(foreign);
    EXPECT_EQ(event.Count(), 2u);

    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, RemovalDuringRaiseTakesEffectAtOnce) {
    Event<IntHandler> event;
    Calls calls;
    HandlerId self = 0;
    HandlerId later = 0;
    // Both ids are captured by reference, since their values are known only once Add has returned.
    self = event.Add([&](int) {
        calls.push_back("self");
        event.Remove(self);
        event.Remove(later);
    });
    event.Add([&](int) { calls.push_back("middle"); });
    later = event.Add([&](int) { calls.push_back("later"); });

    // The handler in later is dropped before its turn and is skipped by the raise already running.
    // Removing self while it runs does not make the raise skip middle.
    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"self", "middle"}));
    EXPECT_EQ(event.Count(), 1u);
    calls.clear();
    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"middle"}));

    // Clearing from inside a raise stops the rest of that raise too.
    event.Clear();
    event.Add([&](int) {
        calls.push_back("clearer");
        event.Clear();
    });
    event.Add([&](int) { calls.push_back("after clear"); });
    calls.clear();
    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"clearer"}));
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, RemovedHandlerIsDestroyedAtOnceOrRightAfterTheRaise) {
    Event<IntHandler> event;
    auto resource = std::make_shared<int>(0);
    std::vector<HandlerId> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(event.Add([resource](int) {}));
    }
    // The test's own copy and four handlers make five owners, so one removal leaves four.
    event.Remove(ids[0]);
    EXPECT_EQ(resource.use_count(), 4) << "outside a raise the handler dies at once";

    event.Add([&, resource](int) {
        event.Remove(ids[1]);
        // Four handlers hold it, this one included, plus the test's own copy.
        EXPECT_EQ(resource.use_count(), 5) << "the running raise may still reach it";
    });
    // Once the raise has ended ids[1] is released, leaving the test's copy, ids[2], ids[3] and the
    // handler just added.
    event.Raise(0);
    EXPECT_EQ(resource.use_count(), 4) << "gone once the raise is over";
    event.Clear();
    EXPECT_EQ(resource.use_count(), 1);
}

TEST(Event, AdditionDuringRaiseRunsFromTheNextRaise) {
    Event<IntHandler> event;
    Calls calls;
    bool added = false;
    // The captured string would be read after destruction if adding moved the
    // running handler (ASan watches this): enough additions force the list to grow.
    const std::string tag = "adder";
    event.Add([&, tag](int) {
        if (!added) {
            added = true;
            for (int i = 0; i < 64; ++i) {
                // New handlers wait for the next raise: afterwards 1 + 64 = 65 are counted, yet
                // this raise runs just the first. Recording a call for i == 0 alone keeps the
                // expected list short.
                event.Add([&calls, i](int) {
                    if (i == 0) {
                        calls.push_back("new");
                    }
                });
            }
        }
        calls.push_back(tag);
    });

    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"adder"}));
    EXPECT_EQ(event.Count(), 65u);
    calls.clear();
    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"adder", "new"}));
}

TEST(Event, NestedRaisesRunAndSeeRemovalsAtOnce) {
    Event<IntHandler> event;
    Calls calls;
    HandlerId last = 0;
    event.Add([&](int v) {
        calls.push_back(Tag("a", v));
        // The guard ends the recursion: the nested raise passes 2, which does not raise again.
        if (v == 1) {
            event.Raise(2);
        }
    });
    event.Add([&](int v) {
        calls.push_back(Tag("b", v));
        if (v == 2) {
            event.Remove(last);
        }
    });
    last = event.Add([&](int v) { calls.push_back(Tag("c", v)); });

    // a1 raises 2, which runs a2 and then b2; b2 removes c, so the nested raise skips it, and the
    // outer raise goes on with b1.
    event.Raise(1);
    // The nested raise removed c before the outer raise reached it.
    EXPECT_EQ(calls, (Calls{"a1", "a2", "b2", "b1"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, ExceptionInHandlerIsLoggedAndTheRestStillRun) {
    Debug::SetEcho(false);
    LogCapture log;
    Event<IntHandler> named("onLifeE");
    Calls calls;
    named.Add([](int) { throw std::runtime_error("boom"); });
    // A thrown value that is not a std::exception has to be caught and logged as well.
    named.Add([](int) { throw 7; });
    named.Add([&](int) { calls.push_back("survivor"); });
    named.Raise(3);
    EXPECT_EQ(calls, (Calls{"survivor"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'onLifeE'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));

    // Emptied so that the next check cannot match a line from the named event.
    log.Clear();
    Event<IntHandler> unnamed;
    unnamed.Add([](int) { throw std::runtime_error("unnamed failure"); });
    unnamed.Raise(0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unnamed failure"));
    Debug::SetEcho(true);
}

TEST(Event, RaiseHandsEveryHandlerTheSameArguments) {
    Event<std::function<void(std::string, int)>> event;
    std::vector<std::string> seen;
    event.Add([&](std::string text, int n) {
        // Changes this handler's own copy. If Raise moved its arguments into the first handler,
        // the second could find the text empty.
        text += std::to_string(n);
        seen.push_back(text);
    });
    event.Add([&](std::string text, int n) {
        text += std::to_string(n);
        seen.push_back(text);
    });
    event.Raise(std::string("a long text that a move would empty "), 5);
    event.Raise("literal ", 6);
    // Entries 0 and 1 come from the first raise and 2 and 3 from the second, one for each handler.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], "a long text that a move would empty 5");
    EXPECT_EQ(seen[3], "literal 6");
}

TEST(Event, SubscriptionRemovesItsHandlerWhenResetReassignedOrDestroyed) {
    Event<IntHandler> event;
    int calls = 0;
    {
        Subscription scoped = event.Subscribe([&](int) { ++calls; });
        EXPECT_TRUE(scoped.Active());
        EXPECT_EQ(event.Count(), 1u);
    }
    EXPECT_EQ(event.Count(), 0u);

    // The handlers add different powers of ten, so the final sum tells which of them ran: 1000
    // means the last one, once.
    Subscription first = event.Subscribe([&](int) { calls += 10; });
    first.Reset();
    EXPECT_FALSE(first.Active());
    EXPECT_EQ(event.Count(), 0u);

    Subscription held = event.Subscribe([&](int) { calls += 100; });
    // Moving hands over the right to remove the handler; held is left empty and its end removes
    // nothing.
    Subscription moved = std::move(held);
    EXPECT_FALSE(held.Active());
    EXPECT_TRUE(moved.Active());
    moved = event.Subscribe([&](int) { calls += 1000; });
    EXPECT_EQ(event.Count(), 1u) << "reassigning removed the handler it held";
    event.Raise(0);
    EXPECT_EQ(calls, 1000);

    event.Clear();
    EXPECT_FALSE(moved.Active()) << "a cleared event holds the handler no more";
}

TEST(Event, CopiedSubscriptionIsEmptyAndLeavesTheOriginalAlone) {
    // As a record holding a subscription is copied.
    struct Listener {
        Subscription subscription;
    };
    Event<IntHandler> event;
    int calls = 0;
    Listener original{event.Subscribe([&](int) { ++calls; })};
    {
        // The record's implicit copy copies the subscription member in turn, which gives clone an
        // empty one.
        Listener clone = original;
        EXPECT_FALSE(clone.subscription.Active());
        EXPECT_TRUE(original.subscription.Active());
        EXPECT_EQ(event.Count(), 1u) << "copying never duplicates a handler";
    }
    EXPECT_EQ(event.Count(), 1u) << "the clone's end left the original's handler";
    event.Raise(0);
    EXPECT_EQ(calls, 1);

    Subscription target = event.Subscribe([&](int) { calls += 10; });
    // The handler that adds 10 is removed by this assignment, and target gets no share in the
    // original's, so one handler is left.
    target = original.subscription;
    EXPECT_FALSE(target.Active()) << "copy-assignment empties the target";
    EXPECT_TRUE(original.subscription.Active());
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, SubscriptionOutlivingItsEventStaysSafe) {
    auto event = std::make_unique<Event<IntHandler>>("shortLived");
    Subscription subscription = event->Subscribe([](int) {});
    Subscription other = event->Subscribe([](int) {});
    // The event goes first. Its subscriptions have to notice, because a later Reset or destructor
    // would otherwise reach into a destroyed event.
    event.reset();
    EXPECT_FALSE(subscription.Active());
    subscription.Reset();
    // `other` is destroyed at the end of the test, after its event.
    EXPECT_FALSE(other.Active());
}

TEST(Event, HandlerMayDestroyItsEventDuringARaise) {
    auto event = std::make_unique<Event<IntHandler>>();
    Calls calls;
    event->Add([&](int) {
        calls.push_back("destroyer");
        // Destroys the event while its own Raise is still on the stack.
        event.reset();
    });
    event->Add([&](int) { calls.push_back("second"); });
    // Raise is called through a plain pointer because the unique_ptr is emptied midway.
    Event<IntHandler>* raw = event.get();
    raw->Raise(0);
    EXPECT_EQ(event, nullptr);
    // The second handler still ran: the raise keeps the handler list alive.
    EXPECT_EQ(calls, (Calls{"destroyer", "second"}));
}

TEST(Event, CopyGivesAnEmptyEventAndMoveTakesTheHandlers) {
    Event<IntHandler> event("onWaveE");
    int calls = 0;
    Subscription subscription = event.Subscribe([&](int) { ++calls; });

    // The copy takes over the name but no handlers; those stay with the original.
    Event<IntHandler> copy = event;
    EXPECT_EQ(copy.Count(), 0u);
    EXPECT_EQ(copy.Name(), "onWaveE");
    EXPECT_EQ(event.Count(), 1u);

    // The subscription follows its handler into moved: it stays active, and its Reset below
    // removes the handler there.
    Event<IntHandler> moved = std::move(event);
    EXPECT_EQ(moved.Count(), 1u);
    EXPECT_TRUE(subscription.Active());
    moved.Raise(0);
    EXPECT_EQ(calls, 1);
    subscription.Reset();
    EXPECT_EQ(moved.Count(), 0u);
}
