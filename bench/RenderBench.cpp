// The renderer on this machine's GPU (or CPU renderer): a battlefield of 500
// creeps and 100 towers, each a small hierarchy of meshes, all in view, at
// 1280 x 720 with shadows, with and without multisampling. Reported per
// frame, with fps and the draw calls. BM_RenderBattlePasses waits after each
// pass to show where a frame's time goes (its total is a little higher than
// the plain run's, since the waits stall the pipeline). allThreadsCpuMs is
// the CPU time per frame summed over every thread.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/data/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/window/Window.h"

namespace {

// CPU time of every thread of the process: a CPU renderer's worker threads
// included, so it shows the work a frame costs even when other programs
// share the machine and stretch the wall-clock time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RunBattle(benchmark::State& state, bool passTiming) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    auto window = engine::Window::Open(options);
    if (!window.ok()) {
        state.SkipWithError(window.error().ToString().c_str());
        return;
    }
    auto renderer = engine::Renderer::Create();
    if (!renderer.ok()) {
        state.SkipWithError(renderer.error().ToString().c_str());
        return;
    }
    engine::Engine::Reset();
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    auto loaded = engine::SceneManager::LoadSceneNow("BattleDemo");
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error().ToString().c_str());
        return;
    }
    engine::Renderer& r = *renderer.value();
    r.SetSamples(static_cast<int>(state.range(0)));
    r.SetPassTiming(passTiming);
    r.Render(1280, 720);  // uploads meshes and textures outside the timing
    glFinish();
    engine::Renderer::Stats sum;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        engine::Engine::Step(1.0 / 60.0);
        r.Render(1280, 720);
        glFinish();
        sum.collectMs += r.stats().collectMs;
        sum.shadowMs += r.stats().shadowMs;
        sum.camerasMs += r.stats().camerasMs;
        sum.resolveMs += r.stats().resolveMs;
        sum.overlayMs += r.stats().overlayMs;
    }
    state.counters["allThreadsCpuMs"] =
        (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["instances"] = r.stats().instances;
    state.counters["triangles"] = r.stats().triangles;
    if (passTiming) {
        const auto n = static_cast<double>(state.iterations());
        state.counters["collectMs"] = sum.collectMs / n;
        state.counters["shadowMs"] = sum.shadowMs / n;
        state.counters["camerasMs"] = sum.camerasMs / n;
        state.counters["resolveMs"] = sum.resolveMs / n;
    }
    renderer.value().reset();
    engine::Engine::Reset();
}

void BM_RenderBattle(benchmark::State& state) {
    RunBattle(state, false);
}
BENCHMARK(BM_RenderBattle)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderBattlePasses(benchmark::State& state) {
    RunBattle(state, true);
}
BENCHMARK(BM_RenderBattlePasses)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame loop alone over the same scene, for comparison with the rendering.
void BM_StepBattleScene(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    auto loaded = engine::SceneManager::LoadSceneNow("BattleDemo");
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error().ToString().c_str());
        return;
    }
    for (auto _ : state) {
        engine::Engine::Step(1.0 / 60.0);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_StepBattleScene)->Unit(benchmark::kMillisecond);

}  // namespace
