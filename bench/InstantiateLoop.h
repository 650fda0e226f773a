#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/loop/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace benchutil {

// Times one Instantiate of the template per iteration. Clones are destroyed
// in batches of 256 outside the timing, so the scene stays the same size.
inline void TimeInstantiate(benchmark::State& state, const engine::GameObject& source) {
    std::vector<engine::GameObject*> clones;
    clones.reserve(256);
    for (auto _ : state) {
        clones.push_back(
            engine::Instantiate(source, engine::Vector3(1, 0, 2), engine::Quaternion::identity()));
        if (clones.size() == 256) {
            state.PauseTiming();
            for (engine::GameObject* clone : clones) {
                engine::Destroy(clone);
            }
            engine::Engine::Step(1.0 / 60.0);
            clones.clear();
            state.ResumeTiming();
        }
    }
}

}  // namespace benchutil
