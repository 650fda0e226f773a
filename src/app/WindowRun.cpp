#include "app/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "app/ScenarioRun.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Format.h"
#include "platform/core/TextFile.h"
#include "platform/host/Application.h"
#include "platform/host/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/DebugOverlay.h"
#include "platform/window/Window.h"

namespace game {

namespace {

constexpr double kScreenshotStep = 1.0 / 60.0;

bool LoadStartScene(const CommandLine& line) {
    auto loaded = engine::SceneManager::LoadSceneNow(line.scene);
    if (!loaded.ok()) {
        std::fprintf(stderr, "rampart: %s\n", loaded.error().ToString().c_str());
        return false;
    }
    return true;
}

int CountObjects() {
    int count = 0;
    engine::ForEachSceneObject([&](engine::GameObject&) { ++count; }, false);
    return count;
}

std::unique_ptr<engine::Renderer> MakeRenderer() {
    auto renderer = engine::Renderer::Create();
    if (!renderer.ok()) {
        std::fprintf(stderr, "rampart: %s\n", renderer.error().ToString().c_str());
        return nullptr;
    }
    return std::move(renderer.value());
}

bool SavePicture(engine::Renderer& renderer, const std::string& path, int frames) {
    engine::Image image = renderer.ReadPixels();
    if (auto saved = image.SavePng(path); !saved.ok()) {
        std::fprintf(stderr, "rampart: %s\n", saved.error().ToString().c_str());
        return false;
    }
    const auto& stats = renderer.stats();
    std::printf("screenshot %s: %dx%d, %d frames, %d draw calls, %d instances\n", path.c_str(),
                image.width, image.height, frames, stats.drawCalls, stats.instances);
    return true;
}

// Frames drawn before --benchmark-frames starts timing: the first ones
// upload meshes and textures and have the GL driver build its shader variants.
constexpr int kBenchmarkWarmUpFrames = 30;

// Prints the mean and median of the frame times (seconds), in milliseconds.
void PrintFrameTimes(std::vector<double> seconds) {
    if (seconds.empty()) {
        return;
    }
    double sum = 0;
    for (double s : seconds) {
        sum += s;
    }
    const double mean = sum / static_cast<double>(seconds.size()) * 1000;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    const double median =
        (seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2) *
        1000;
    const double slowest = seconds.back() * 1000;
    std::printf(
        "benchmark: %zu frames, mean %.2f ms (%.1f fps), median %.2f ms (%.1f fps), "
        "slowest %.2f ms\n",
        seconds.size(), mean, 1000 / mean, median, 1000 / median, slowest);
}

// The one line for a window that cannot be seen.
void SayNoDisplay(const std::string& reason) {
    std::fprintf(stderr,
                 "rampart: cannot open a window (%s); try --headless, or --screenshot OUT.png "
                 "(works with no display)\n",
                 reason.c_str());
}

// SDL's video drivers that show nothing on a screen.
bool IsInvisibleDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

WindowFrames::WindowFrames(engine::Renderer& renderer, engine::Window& window)
    : renderer_(renderer), window_(window) {
    renderer_.SetOverlayProvider(
        [this](int width, int height) { return Interface(width, height); });
    engine::Engine::SetRenderHook(
        [this] { renderer_.RenderToWindow(window_.drawableWidth(), window_.drawableHeight()); });
}

WindowFrames::~WindowFrames() {
    engine::Engine::SetRenderHook(nullptr);
    renderer_.SetOverlayProvider(nullptr);
}

void WindowFrames::Step(double elapsedSeconds) {
    engine::Engine::Step(elapsedSeconds);
    const auto start = std::chrono::steady_clock::now();
    window_.SwapBuffers();
    lastSwapMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const engine::ui::UiDrawList* WindowFrames::Interface(int width, int height) {
    const engine::ui::UiDrawList* interface = engine::ui::UiSystem::BuildDrawList(width, height);
    if (!overlay.visible) {
        return interface;
    }
    composed_.Clear();
    if (interface != nullptr) {
        composed_.Append(*interface);
    }
    const auto& stats = renderer_.stats();
    double ms = overlay.smoothedFrameTime() * 1000;
    std::vector<std::string> lines = {
        "FRAME " + engine::Format::Fixed(ms, 1) + " MS   " +
            engine::Format::Fixed(ms > 0 ? 1000 / ms : 0, 1) + " FPS",
        "OBJECTS " + std::to_string(CountObjects()),
        "DRAW CALLS " + std::to_string(stats.drawCalls) + "   INSTANCES " +
            std::to_string(stats.instances),
        "SCENE " + engine::SceneManager::activeSceneName(),
        "TIME SCALE " + engine::Format::Fixed(engine::Time::timeScale(), 2) +
            (engine::Application::isPaused() ? "   PAUSED" : ""),
    };
    composed_.Append(overlay.Build(width, height, lines));
    return &composed_;
}

namespace {

// The frame loop on real time, until the window closes, the game quits or
// the frames asked for are done.
void PlayFrames(const CommandLine& line, engine::Renderer& renderer, engine::Window& w) {
    WindowFrames drawn(renderer, w);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long frames = 0;
    // With --benchmark-frames: the time of each frame after the warm-up.
    const bool benchmark = line.benchmarkFrames > 0;
    std::vector<double> frameTimes;
    frameTimes.reserve(static_cast<std::size_t>(line.benchmarkFrames));
    while (!engine::Application::quitRequested()) {
        engine::Window::Events events = w.PollEvents();
        if (events.closeRequested) {
            break;
        }
        if (events.toggleOverlay) {
            drawn.overlay.visible = !drawn.overlay.visible;
        }
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // A frame's time runs from its start to the next one's, so it holds
        // the swap of the frame before: the interval a player sees.
        if (benchmark && frames > kBenchmarkWarmUpFrames) {
            frameTimes.push_back(elapsed);
        }
        drawn.overlay.AddFrameTime(elapsed);
        drawn.Step(elapsed);
        ++frames;
        if (line.framesGiven && frames >= line.frames) {
            break;
        }
        if (benchmark && static_cast<int>(frameTimes.size()) >= line.benchmarkFrames) {
            break;
        }
        // Without vsync (or above the wished rate) wait out the rest of the
        // frame; a benchmark shows what the machine can do instead.
        int target = engine::Application::targetFrameRate();
        if (target > 0 && !benchmark) {
            double budget = 1.0 / target;
            double spent = std::chrono::duration<double>(Clock::now() - now).count();
            if (spent < budget * 0.9) {
                SDL_Delay(static_cast<Uint32>((budget - spent) * 1000 * 0.9));
            }
        }
    }
    PrintFrameTimes(std::move(frameTimes));
}

}  // namespace

int RunWindow(const CommandLine& line) {
    engine::WindowOptions options;
    options.width = line.windowWidth;
    options.height = line.windowHeight;
    options.fullscreen = line.fullscreen;
    auto window = engine::Window::Open(options);
    if (!window.ok()) {
        SayNoDisplay(window.error().ToString());
        return 1;
    }
    // Where there is no display, SDL may settle on a driver that draws
    // nowhere: the window would run unseen until killed.
    if (const char* driver = SDL_GetCurrentVideoDriver(); IsInvisibleDriver(driver)) {
        window.value().reset();
        SayNoDisplay(std::string("no display: SDL's video driver is '") + driver + "'");
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = MakeRenderer();
    if (!renderer) {
        return 1;
    }
    if (auto audio = engine::AudioDevice::Open(); !audio.ok()) {
        std::fprintf(stderr, "rampart: playing without sound: %s\n",
                     audio.error().ToString().c_str());
    }
    if (!LoadStartScene(line)) {
        engine::AudioDevice::Close();
        return 1;
    }
    window.value()->input().SetMouseAsTouch(line.touch);
    PlayFrames(line, *renderer, *window.value());
    renderer.reset();
    engine::AudioDevice::Close();
    return 0;
}

std::unique_ptr<engine::Window> OpenHiddenWindow(int width, int height) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    auto window = engine::Window::Open(options);
    if (!window.ok()) {
        // No display: SDL's offscreen driver renders without one.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        window = engine::Window::Open(options);
    }
    if (!window.ok()) {
        std::fprintf(stderr, "rampart: cannot render (%s)\n", window.error().ToString().c_str());
        return nullptr;
    }
    return std::move(window.value());
}

int RunScreenshot(const CommandLine& line) {
    std::unique_ptr<engine::Window> window = OpenHiddenWindow(line.windowWidth, line.windowHeight);
    if (!window) {
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = MakeRenderer();
    if (!renderer || !LoadStartScene(line)) {
        return 1;
    }
    // Picking and overlays see the screenshot's size, not the hidden window's.
    engine::Screen::SetSize(line.windowWidth, line.windowHeight);
    renderer->SetOverlayProvider(
        [](int width, int height) { return engine::ui::UiSystem::BuildDrawList(width, height); });
    // Only the frame that is saved is drawn: the frames before it are
    // simulated alone, as a headless run steps them.
    for (int i = 0; i + 1 < line.frames; ++i) {
        engine::Engine::Step(kScreenshotStep);
    }
    engine::Engine::SetRenderHook([&] { renderer->Render(line.windowWidth, line.windowHeight); });
    engine::Engine::Step(kScreenshotStep);
    engine::Engine::SetRenderHook(nullptr);
    return SavePicture(*renderer, line.screenshotPath, line.frames) ? 0 : 1;
}

void DrawFrameOfNoTime(engine::Renderer& renderer, int width, int height) {
    renderer.SetOverlayProvider(
        [](int w, int h) { return engine::ui::UiSystem::BuildDrawList(w, h); });
    engine::Engine::SetRenderHook([&] { renderer.Render(width, height); });
    engine::Engine::Step(0);
    engine::Engine::SetRenderHook(nullptr);
}

int RunScenarioScreenshot(const CommandLine& line) {
    auto read = ReadScenarioFile(line.runPath);
    if (!read.ok()) {
        std::fprintf(stderr, "rampart: %s\n",
                     engine::TextFile::OneLine(read.error().ToString()).c_str());
        return 2;
    }
    Scenario scenario = std::move(read.value());
    // The picture is taken at --seconds, or where the scenario ends if that
    // comes first.
    if (line.seconds) {
        scenario.maxSeconds = std::min(scenario.maxSeconds, *line.seconds);
    }
    // The battle's virtual screen is the picture: a pointer placed by the
    // script lands on the pixel drawn under it.
    if (line.windowGiven) {
        scenario.screen = {line.windowWidth, line.windowHeight};
    }
    const int width = scenario.screen[0];
    const int height = scenario.screen[1];
    auto window = OpenHiddenWindow(width, height);
    if (!window) {
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = MakeRenderer();
    if (!renderer) {
        return 1;
    }
    // The battle runs undrawn; one frame of no time is drawn at its end, so
    // the picture shows the clock the report gives, with the markers that
    // the last actions asked for already placed by the frame's updates.
    ScenarioOutcome outcome =
        PlayScenario(scenario, [&] { DrawFrameOfNoTime(*renderer, width, height); });
    int code = outcome.exitCode;
    if (code != 0) {
        std::fprintf(stderr, "rampart: %s\n", engine::TextFile::OneLine(outcome.error).c_str());
    } else if (!SavePicture(*renderer, line.screenshotPath, 1)) {
        code = 1;
    } else if (!line.reportPath.empty()) {
        code = WriteReportFile(outcome.report.ToJson(), line.reportPath, std::cerr);
    }
    renderer.reset();
    ResetBattleProcess();
    return code;
}

}  // namespace game
