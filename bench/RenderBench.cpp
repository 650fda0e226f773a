// The renderer on this machine's GPU (or CPU renderer): a battlefield of 500
// creeps and 100 towers, each a small hierarchy of meshes, all in view, at
// 1280 x 720 with shadows, at the renderer's default multisampling (the
// first argument 0), at 4 samples and without, played as the
// game's window plays its frames (the scene, the interface, the copy into
// the window and the swap; in a real window where there is a display).
// Reported per frame, with fps and the draw calls. BM_RenderBattlePasses
// waits after each pass to show where a frame's time goes (its total is a
// little higher than the plain run's, since the waits stall the pipeline).
// allThreadsCpuMs is the CPU time per frame summed over every thread.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "app/WindowRun.h"
#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Renderer.h"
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

// The game's window where there is a display (as a player sees it: drawn,
// copied into the window and swapped onto the screen), else SDL's offscreen
// driver; the run's label names the video driver. Vsync is off, so a fast
// machine is not held to the display's rate.
std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    engine::WindowOptions options;
    options.vsync = false;
    auto window = engine::Window::Open(options);
    if (!window.ok()) {
        state.SkipWithError(window.error().ToString().c_str());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    state.SetLabel(driver != nullptr ? driver : "?");
    return std::move(window.value());
}

void RunBattle(benchmark::State& state, bool passTiming) {
    std::unique_ptr<engine::Window> window = OpenBenchWindow(state);
    if (!window) {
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
    // Argument 0 keeps the renderer's own choice, as the game does.
    if (state.range(0) > 0) {
        r.SetSamples(static_cast<int>(state.range(0)));
    }
    r.SetPassTiming(passTiming);
    engine::Renderer::Stats sum;
    double swapMs = 0;
    {
        game::WindowFrames frames(r, *window);
        // The first frames upload meshes and textures and have the GL driver
        // build its shader variants: outside the timing.
        for (int i = 0; i < 3; ++i) {
            frames.Step(1.0 / 60.0);
        }
        glFinish();
        const double cpuStart = ProcessCpuMs();
        for (auto _ : state) {
            frames.Step(1.0 / 60.0);
            // The swap waits for the picture where a window shows it; the
            // offscreen driver's may not.
            glFinish();
            sum.collectMs += r.stats().collectMs;
            sum.shadowMs += r.stats().shadowMs;
            sum.camerasMs += r.stats().camerasMs;
            sum.resolveMs += r.stats().resolveMs;
            sum.overlayMs += r.stats().overlayMs;
            sum.presentMs += r.stats().presentMs;
            swapMs += frames.lastSwapMs();
        }
        state.counters["allThreadsCpuMs"] =
            (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["instances"] = r.stats().instances;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["samples"] = r.samples();
    if (passTiming) {
        const auto n = static_cast<double>(state.iterations());
        state.counters["collectMs"] = sum.collectMs / n;
        state.counters["shadowMs"] = sum.shadowMs / n;
        state.counters["camerasMs"] = sum.camerasMs / n;
        state.counters["resolveMs"] = sum.resolveMs / n;
        state.counters["overlayMs"] = sum.overlayMs / n;
        state.counters["presentMs"] = sum.presentMs / n;
        state.counters["swapMs"] = swapMs / n;
    }
    renderer.value().reset();
    engine::Engine::Reset();
}

void BM_RenderBattle(benchmark::State& state) {
    RunBattle(state, false);
}
BENCHMARK(BM_RenderBattle)->Arg(0)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderBattlePasses(benchmark::State& state) {
    RunBattle(state, true);
}
BENCHMARK(BM_RenderBattlePasses)
    ->Arg(0)
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same triangles drawn two ways, to show what a CPU renderer charges per
// instance: copies of the low-detail sphere instanced, or one buffer holding
// all of them already moved into place (first argument 0 or 1). The copies
// are spread over the view at 1280 x 720, no shadows, no multisampling; the
// third argument's bit 1 culls back faces, bit 2 draws the copies a fifth
// the size. On llvmpipe the two ways cost the same within a millisecond
// while culling halves the time: the cost is per triangle drawn, not per
// instance.
void BM_RenderInstancedVsMerged(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    auto window = engine::Window::Open(options);
    if (!window.ok()) {
        state.SkipWithError(window.error().ToString().c_str());
        return;
    }
    const bool merged = state.range(0) == 1;
    const int copies = static_cast<int>(state.range(1));
    const engine::Mesh& sphere = *engine::MeshLibrary::GetLowDetail("Sphere");
    auto compile = [](GLenum kind, const char* body) {
        GLuint s = glCreateShader(kind);
        const char* parts[2] = {"#version 330 core\n", body};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aOffset;
out vec3 vNormal;
void main() { vNormal = aNormal; gl_Position = vec4(aPosition * aOffset.w + aOffset.xyz, 1.0); }
)"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
in vec3 vNormal;
out vec4 fragColor;
void main() { fragColor = vec4(normalize(vNormal) * 0.5 + 0.5, 1.0); }
)"));
    glLinkProgram(program);
    std::vector<float> offsets;
    const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
    for (int i = 0; i < copies; ++i) {
        float x = -0.95f + 1.9f * static_cast<float>(i % across) / static_cast<float>(across);
        float y = -0.95f + 1.9f * static_cast<float>(i / across) / static_cast<float>(across);
        offsets.insert(
            offsets.end(),
            {x, y, 0.0f, (state.range(2) & 2 ? 0.3f : 1.5f) / static_cast<float>(across)});
    }
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    const int passes = merged ? copies : 1;
    for (int c = 0; c < passes; ++c) {
        const float* o = merged ? &offsets[static_cast<std::size_t>(c) * 4] : nullptr;
        const auto base = static_cast<std::uint32_t>(vertices.size() / 6);
        for (const engine::MeshVertex& v : sphere.vertices) {
            if (merged) {
                vertices.insert(vertices.end(),
                                {v.position.x * o[3] + o[0], v.position.y * o[3] + o[1],
                                 v.position.z * o[3] + o[2], v.normal.x, v.normal.y, v.normal.z});
            } else {
                vertices.insert(vertices.end(), {v.position.x, v.position.y, v.position.z,
                                                 v.normal.x, v.normal.y, v.normal.z});
            }
        }
        for (std::uint32_t i : sphere.indices) {
            indices.push_back(base + i);
        }
    }
    GLuint vao = 0, buffers[3] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(3, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    const float identity[4] = {0, 0, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(merged ? 16 : offsets.size() * 4),
                 merged ? identity : offsets.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribDivisor(3, 1);
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1280, 720);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, 1280, 720);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    if (state.range(2) & 1) {
        glEnable(GL_CULL_FACE);
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(merged ? indices.size() : sphere.indices.size()),
            GL_UNSIGNED_INT, nullptr, merged ? 1 : copies);
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(sphere.triangleCount()) * copies;
    glDeleteFramebuffers(1, &fbo);
    GLuint rbs[2] = {color, depth};
    glDeleteRenderbuffers(2, rbs);
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}
BENCHMARK(BM_RenderInstancedVsMerged)
    ->ArgsProduct({{0, 1}, {1800}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
