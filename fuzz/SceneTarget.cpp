#include <vector>

#include "FuzzCheck.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/runtime/Engine.h"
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
    static const bool quiet = (engine::Debug::SetEcho(false), true);
    (void)quiet;
    WriteInput(file, input);
    engine::Engine::Reset();
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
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
    if (auto root = engine::SceneFile::LoadTemplate(file); !root.ok() && broken.empty()) {
        broken = CheckFailureLine(root.error().ToString(), file, "template");
    } else if (root.ok() && broken.empty() && DepthBelow(*root.value()) > 256) {
        broken = "template: a hierarchy deeper than 256 objects was built";
    }
    if (auto index = engine::SceneFile::LoadIndex(file); !index.ok() && broken.empty()) {
        broken = CheckFailureLine(index.error().ToString(), file, "scene index");
    }
    if (broken.empty()) {
        broken = CheckLog(log, file);
    }
    engine::Engine::Reset();
    return broken;
}

}  // namespace fuzz

RAMPART_FUZZ_TARGET(fuzz::CheckSceneFile)
