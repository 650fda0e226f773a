/*
 * Looks up, creates, activates and unloads scenes in the list that World owns. The Scene pointers
 * handed out own nothing, and one from that list ends with UnloadScene. Creating and unloading
 * also keep the active scene in step: the first scene created becomes active, and unloading the
 * active one passes the role to the front of the list.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace engine {

// Roots marked destroyed can still be listed in roots_, so they are left out here.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> live;
    for (GameObject* root : roots_) {
        if (!root->IsDestroyed()) {
            live.push_back(root);
        }
    }
    return live;
}

Scene* SceneManager::GetActiveScene() {
    return World::activeScene();
}

std::string SceneManager::activeSceneName() {
    Scene* scene = World::activeScene();
    return scene != nullptr ? scene->name() : std::string();
}

// Refuses null, unloaded and persistent scenes with false, leaving the active scene unchanged.
bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || !scene->isLoaded() || scene->persistent_) {
        return false;
    }
    World::SetActiveSceneRaw(scene);
    return true;
}

int SceneManager::sceneCount() {
    return static_cast<int>(World::scenes().size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = World::scenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        return nullptr;
    }
    return scenes[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& scene : World::scenes()) {
        if (scene->name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->loaded_ = true;
    Scene* raw = scene.get();
    World::scenes().push_back(std::move(scene));
    if (World::activeScene() == nullptr) {
        World::SetActiveSceneRaw(raw);
    }
    return raw;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (scene == nullptr || scene->persistent_) {
        return;
    }
    // Objects go first, while the scene is still marked loaded and listed.
    World::UnloadSceneObjects(*scene);
    scene->loaded_ = false;
    auto& scenes = World::scenes();
    auto it = std::find_if(scenes.begin(), scenes.end(),
                           [&](const auto& owned) { return owned.get() == scene; });
    if (it == scenes.end()) {
        return;
    }
    // Taken out of the list but kept alive until the function returns, after the next active scene
    // is chosen.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes.erase(it);
    if (World::activeScene() == scene) {
        World::SetActiveSceneRaw(scenes.empty() ? nullptr : scenes.front().get());
    }
}

}  // namespace engine
