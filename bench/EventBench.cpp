#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/core/Event.h"

namespace {

using IntHandler = std::function<void(int)>;

// A hub event raised with many listeners, as the damage event is with every
// health bar of a crowded wave listening.
void BM_EventRaise(benchmark::State& state) {
    engine::Event<IntHandler> event("onUnitDamagedE");
    long long sum = 0;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i) {
        subscriptions.push_back(event.Subscribe([&sum](int v) { sum += v; }));
    }
    for (auto _ : state) {
        event.Raise(1);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(16)->Arg(256);

// Subscribing a crowd and letting it go in subscription order, as at the end of a scene.
void BM_EventSubscribeAndRelease(benchmark::State& state) {
    engine::Event<IntHandler> event;
    std::vector<engine::Subscription> subscriptions;
    subscriptions.reserve(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            subscriptions.push_back(event.Subscribe([](int) {}));
        }
        subscriptions.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventSubscribeAndRelease)->Arg(16)->Arg(1024);

}  // namespace
