#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

class GameObject;
class Scene;
struct SceneIndexEntry;

// Reads the game's data files: templates, scenes and the scene index (JSON,
// comments allowed). Objects come out inactive and unwoken; the caller places
// and activates them.
class SceneFile {
  public:
    // Builds a scene file's objects as roots of the scene (which is not loaded
    // yet, so nothing wakes) and names the scene after the file's "name".
    static Result<std::vector<GameObject*>> Load(const std::string& file, Scene& scene);
    // Builds a template file: a detached root in no scene. `onBuilt` sees the
    // root before its references to other assets are loaded.
    static Result<GameObject*> LoadTemplate(const std::string& file,
                                            const std::function<void(GameObject*)>& onBuilt = {});
    static Result<std::vector<SceneIndexEntry>> LoadIndex(const std::string& file);
    // Text of an object and everything below it through the field visitor.
    static std::string Dump(const GameObject& object);
};

}  // namespace engine
