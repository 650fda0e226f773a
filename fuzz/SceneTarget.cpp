#include <cstdlib>
#include <vector>

#include "FuzzCheck.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace fuzz {

namespace {

// The deepest nesting below a root, counted without recursion.
int DepthBelow(const engine::GameObject& root) {
    int deepest = 0;
    std::vector<std::pair<const engine::Transform*, int>> open{{root.transform(), 1}};
    while (!open.empty()) {
        auto [t, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const engine::Transform* child : t->children()) {
            open.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

// Problems with content are warnings naming the file read, or the asset file
// it referred to.
std::string CheckLog(const engine::LogCapture& log, const std::string& file) {
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level < engine::LogLevel::Warning) {
            continue;
        }
        if (line.text.find(file) == std::string::npos &&
            line.text.find(engine::Assets::Root()) == std::string::npos) {
            return "scene file: a warning names no file: " + line.text;
        }
    }
    return {};
}

}  // namespace

std::string CheckSceneFile(std::string_view input) {
    static const std::string file = InputFile("scene");
    // Templates an input refers to stay loaded from one input to the next,
    // as they do in the game: loading the shipped towers again for every
    // input would cost seconds each. Everything an input builds goes.
    static const bool ready = [] {
        engine::Debug::SetEcho(false);
        engine::Engine::Reset();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        // Frees the kept templates before the leak check at exit.
        std::atexit([] { engine::Engine::Reset(); });
        return true;
    }();
    (void)ready;
    WriteInput(file, input);
    std::string broken;
    engine::LogCapture log;
    {
        engine::Scene scene;
        auto roots = engine::SceneFile::Load(file, scene);
        if (!roots.ok()) {
            broken = CheckFailureLine(roots.error().ToString(), file, "scene");
        }
        for (const engine::GameObject* root : scene.roots()) {
            if (broken.empty() && DepthBelow(*root) > 256) {
                broken = "scene: a hierarchy deeper than 256 objects was built";
            }
        }
        engine::World::UnloadSceneObjects(scene);
    }
    if (auto root = engine::SceneFile::LoadTemplate(file); !root.ok()) {
        if (broken.empty()) {
            broken = CheckFailureLine(root.error().ToString(), file, "template");
        }
    } else {
        if (broken.empty() && DepthBelow(*root.value()) > 256) {
            broken = "template: a hierarchy deeper than 256 objects was built";
        }
        engine::DestroyImmediate(root.value());
    }
    if (auto index = engine::SceneFile::LoadIndex(file); !index.ok() && broken.empty()) {
        broken = CheckFailureLine(index.error().ToString(), file, "scene index");
    }
    if (broken.empty()) {
        broken = CheckLog(log, file);
    }
    return broken;
}

}  // namespace fuzz

RAMPART_FUZZ_TARGET(fuzz::CheckSceneFile)
