#include "app/HeadlessRun.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "battle/GameControl.h"
#include "platform/core/Format.h"
#include "platform/core/TextFile.h"
#include "platform/data/SceneFile.h"
#include "platform/loop/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace game {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

engine::GameObject* FindForDump(const std::string& path) {
    if (engine::GameObject* found = engine::GameObject::Find(path)) {
        return found;
    }
    // Inactive objects can be dumped too: look through every root by path.
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (scene == nullptr) {
        return nullptr;
    }
    std::size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (root->name() != rootName) {
            continue;
        }
        if (slash == std::string::npos) {
            return root;
        }
        if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1))) {
            return t->gameObject();
        }
    }
    return nullptr;
}

// Why a run that waited for the battle's end stopped, for its summary line.
std::string BattleOutcome(double cap) {
    if (GameControl::instance == nullptr) {
        return "; no battle in the scene";
    }
    if (GameControl::IsGameOver()) {
        return GameControl::HasPlayerWon() ? "; the battle was won" : "; the battle was lost";
    }
    return "; the battle did not end within " + engine::Format::Fixed(cap, 0) + " s";
}

}  // namespace

int RunHeadless(const CommandLine& line) {
    auto loaded = engine::SceneManager::LoadSceneNow(line.scene);
    if (!loaded.ok()) {
        std::fprintf(stderr, "rampart: %s\n", loaded.error().ToString().c_str());
        return 1;
    }
    // Content that threw (while waking or later) stops the run: what a
    // half-built scene does next says nothing about the scene.
    auto contentFailed = [] {
        if (const engine::ContentFault* fault = engine::ContentFaults::First()) {
            std::fprintf(stderr, "rampart: %s\n",
                         engine::TextFile::OneLine(fault->ToString()).c_str());
            return true;
        }
        return false;
    };
    if (contentFailed()) {
        return 2;
    }

    // Without --seconds the run lasts as long as the battle, with a cap for
    // scenes whose battle never ends (or that have none).
    const bool untilBattleEnds = !line.seconds;
    const double seconds = line.seconds.value_or(kHeadlessMaxSeconds);
    auto started = std::chrono::steady_clock::now();
    // Game-clock seconds may never pass at time scale 0; the frame cap keeps a
    // paused scene from running forever.
    const long long frameCap = static_cast<long long>(seconds / kFrameTime * 100) + 600;
    long long frames = 0;
    while (engine::Time::timeAsDouble() + 1e-9 < seconds && frames < frameCap) {
        engine::Engine::Step(kFrameTime);
        ++frames;
        if (contentFailed()) {
            return 2;
        }
        if (untilBattleEnds && GameControl::IsGameOver()) {
            break;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("scene \"%s\": %lld frames, %.3f s of game clock, %.3f s wall time%s\n",
                engine::SceneManager::activeSceneName().c_str(), frames,
                engine::Time::timeAsDouble(), wall,
                untilBattleEnds ? BattleOutcome(seconds).c_str() : "");
    if (frames >= frameCap && engine::Time::timeAsDouble() + 1e-9 < seconds) {
        std::fprintf(stderr,
                     "rampart: the game clock stalled (time scale %g); stopped after %lld frames\n",
                     engine::Time::timeScale(), frames);
    }

    if (!line.dumpPath.empty()) {
        engine::GameObject* object = FindForDump(line.dumpPath);
        if (object == nullptr) {
            // As with an unknown scene, the argument names what is not there.
            std::fprintf(stderr, "rampart: no object at '%s' in the scene\n",
                         line.dumpPath.c_str());
            return 2;
        }
        std::printf("%s\n", engine::SceneFile::Dump(*object).c_str());
    }
    return 0;
}

}  // namespace game
