// The file half of SceneManager (declared with the rest in Scene.h): the scene
// index, finding a scene's file and loading it, now or at the end of the frame.
// It lives in the data layer, beside the reader of scene files; the scene layer
// itself never calls it.

#include "platform/scene/Scene.h"

#include <filesystem>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace engine {

namespace {

// One queued request. The operation is null when it came from LoadScene; LoadSceneAsync shares it
// with its caller, so it lives until both sides have let go.
struct PendingLoad {
    std::string nameOrPath;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
};

struct SceneManagerState {
    std::vector<PendingLoad> pending;
    std::vector<SceneIndexEntry> index;
    bool indexLoaded = false;
};

SceneManagerState& M() {
    static SceneManagerState state;
    return state;
}

}  // namespace

const std::vector<SceneIndexEntry>& SceneManager::index() {
    SceneManagerState& m = M();
    if (!m.indexLoaded) {
        // Set before the read, so a failed read is logged once and the index then stays empty
        // until Reset, instead of being retried on each call.
        m.indexLoaded = true;
        auto loaded = SceneFile::LoadIndex(Assets::Root() + "/scenes/index.json");
        if (loaded.ok()) {
            m.index = std::move(loaded.value());
        } else {
            Debug::LogError("Scene index: " + loaded.error().ToString());
        }
    }
    return m.index;
}

// Tries the index by name first, then the path as given, then the path below the asset root. An
// index entry therefore wins over a file of the same name, and its file is not checked for
// existence here. An empty result means nothing matched, which LoadSceneNow turns into a failure.
std::string SceneManager::ResolveSceneFile(const std::string& nameOrPath) {
    for (const SceneIndexEntry& entry : index()) {
        if (entry.name == nameOrPath) {
            return Assets::Root() + "/scenes/" + entry.file;
        }
    }
    namespace fs = std::filesystem;
    // With an error code passed in, is_regular_file reports false on a file system error instead
    // of throwing.
    std::error_code error;
    if (fs::is_regular_file(nameOrPath, error)) {
        return nameOrPath;
    }
    std::string underRoot = Assets::Root() + "/" + nameOrPath;
    if (fs::is_regular_file(underRoot, error)) {
        return underRoot;
    }
    return {};
}

namespace {

// The build index is the zero-based position in the scene index: the third entry gives 2, and an
// unlisted name gives -1.
int BuildIndexOf(const std::string& name) {
    const auto& entries = SceneManager::index();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

Result<Scene*> SceneManager::LoadSceneNow(const std::string& nameOrPath, LoadSceneMode mode) {
    std::string file = ResolveSceneFile(nameOrPath);
    if (file.empty()) {
        return Result<Scene*>::Fail("no scene named '" + nameOrPath + "' in the index",
                                    "LoadScene");
    }
    auto scene = std::make_unique<Scene>();
    scene->path_ = file;
    // Objects are built inactive (their scene is not loaded yet), so nothing
    // wakes until every object and reference of the file exists.
    auto roots = SceneFile::Load(file, *scene);
    if (!roots.ok()) {
        // The scenes already loaded are still untouched at this point, so a failed load only has
        // to remove what the new scene had built.
        World::UnloadSceneObjects(*scene);
        return Result<Scene*>::Fail(roots.error().message, roots.error().context);
    }
    if (scene->name_.empty()) {
        scene->name_ = nameOrPath;
    }
    // Looks up the scene's final name, which may come from the file and differ from nameOrPath.
    scene->buildIndex_ = BuildIndexOf(scene->name_);
    if (mode == LoadSceneMode::Single) {
        // Ends only because UnloadScene takes the scene out of this list. The new scene is not in
        // the list yet, so it survives the sweep.
        while (!World::scenes().empty()) {
            UnloadScene(World::scenes().back().get());
        }
    }
    // Taken before the move below, which leaves the unique_ptr empty.
    Scene* raw = scene.get();
    raw->loaded_ = true;
    World::scenes().push_back(std::move(scene));
    // An additive load becomes the active scene only when there is none.
    if (mode == LoadSceneMode::Single || World::activeScene() == nullptr) {
        World::SetActiveSceneRaw(raw);
    }
    World::ActivateRoots(raw->GetRootGameObjects());
    return raw;
}

void SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
    M().pending.push_back({nameOrPath, mode, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath,
                                                             LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    M().pending.push_back({nameOrPath, mode, operation});
    return operation;
}

void SceneManager::ReloadActiveScene() {
    Scene* active = World::activeScene();
    if (active == nullptr) {
        Debug::LogWarning("ReloadActiveScene: no scene is loaded");
        return;
    }
    // Only queues the reload, so the active scene stays in place until ProcessPendingLoads runs.
    // The path is preferred because it leads back to the file the scene came from.
    LoadScene(active->path().empty() ? active->name() : active->path(), LoadSceneMode::Single);
}

void SceneManager::ProcessPendingLoads() {
    SceneManagerState& m = M();
    while (!m.pending.empty()) {
        std::vector<PendingLoad> batch;
        // Waking objects may request further loads. Swapping the queue out keeps this iteration
        // valid while they push to it, and the outer loop handles those requests in the same call.
        batch.swap(m.pending);
        for (PendingLoad& load : batch) {
            auto result = LoadSceneNow(load.nameOrPath, load.mode);
            if (!result.ok()) {
                Debug::LogError(result.error().ToString());
            }
            if (load.operation) {
                // Completed on failure too, with the error text, so a waiting caller is not left
                // hanging.
                load.operation->Complete(result.ok() ? std::string() : result.error().ToString());
            }
        }
    }
}

void SceneManager::Reset() {
    M().pending.clear();
    M().index.clear();
    M().indexLoaded = false;
}

}  // namespace engine
