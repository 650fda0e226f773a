#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/runtime/AsyncOperation.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a name, the file it came from and its root objects in order.
class Scene {
  public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // Live root objects in scene order (destroyed ones are left out).
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // Every root in order, destroyed ones included until the end of the frame.
    const std::vector<GameObject*>& roots() const { return roots_; }

  private:
    friend class World;
    friend class SceneManager;
    friend class SceneFile;
    friend class Transform;
    friend class GameObject;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false;  // the holder of objects kept across scene loads
    std::vector<GameObject*> roots_;
};

struct SceneIndexEntry {
    std::string name;
    std::string file;  // relative to the asset folder
};

// Loads and unloads scenes. Loads asked for during a frame complete at the end
// of that frame (after LateUpdate); a single load first unloads every loaded
// scene except the objects kept across loads.
class SceneManager {
  public:
    static Scene* GetActiveScene();
    static std::string activeSceneName();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);

    // An empty loaded scene, made active when it is the only one (tests and
    // scenes built in code).
    static Scene* CreateScene(std::string name);
    static void UnloadScene(Scene* scene);

    // Loading from files. These are defined in data/SceneLoading.cpp, beside
    // the reader of scene files, as reading files is the data layer's work;
    // nothing in the scene layer calls them.

    // By name from the scene index, or by a path to a scene file.
    static void LoadScene(const std::string& nameOrPath,
                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (the program's first scene, tests).
    static Result<Scene*> LoadSceneNow(const std::string& nameOrPath,
                                       LoadSceneMode mode = LoadSceneMode::Single);
    // Loads the active scene again from its file.
    static void ReloadActiveScene();

    // The scene index, read from scenes/index.json of the asset folder.
    static const std::vector<SceneIndexEntry>& index();
    // The file of a scene name, or the argument itself when it is a path.
    static std::string ResolveSceneFile(const std::string& nameOrPath);

    // Runs the loads queued this frame. Called by the frame loop.
    static void ProcessPendingLoads();
    // Forgets queued loads and the scene index.
    static void Reset();
};

}  // namespace engine
