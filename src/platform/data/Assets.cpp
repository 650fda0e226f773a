/*
 * Loads templates and text files by path below one root folder and keeps the results in a single
 * shared state, so a repeated request is answered from memory. Load and LoadText work at once;
 * LoadAsync only queues a request, which ProcessPending later passes through Load. Reset empties
 * the caches and the queue but leaves the root as it is.
 */
#include "platform/data/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/TextFile.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace engine {

namespace {

struct PendingRequest {
    std::string path;
    std::shared_ptr<AssetRequest> request;
};

struct AssetState {
    std::string root;
    // A null entry remembers a path that failed, so it is reported once.
    std::map<std::string, GameObject*, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<PendingRequest> pending;
};

AssetState& A() {
    static AssetState state;
    return state;
}

// A fault in a template's objects names the template by its asset path.
[[maybe_unused]] const bool kTemplatesNamed =
    (ContentFaults::SetTemplatePathOf(&Assets::PathOf), true);

}  // namespace

void Assets::SetRoot(std::string folder) {
    A().root = std::move(folder);
}

const std::string& Assets::Root() {
    AssetState& a = A();
    // Settled on first use and then kept: a later change of the environment variable has no
    // effect, and a folder given to SetRoot wins over it.
    if (a.root.empty()) {
        const char* fromEnvironment = std::getenv("RAMPART_ASSETS");
        a.root = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                        : RAMPART_SOURCE_ASSET_DIR;
    }
    return a.root;
}

GameObject* Assets::Load(std::string_view path) {
    AssetState& a = A();
    if (auto it = a.templates.find(path); it != a.templates.end()) {
        return it->second;
    }
    std::string key(path);
    std::string file = Root() + "/" + key + ".json";
    // Entered before loading starts, so a nested Load of the same path finds the entry and returns
    // instead of recursing. The callback replaces the null with the root once LoadTemplate hands
    // it over.
    a.templates[key] = nullptr;
    auto loaded = SceneFile::LoadTemplate(file, [&](GameObject* root) {
        root->SetName(std::string(root->name()));
        A().templates[key] = root;
    });
    if (!loaded.ok()) {
        Debug::LogError("Asset '" + key + "' could not be loaded: " + loaded.error().ToString());
        return nullptr;
    }
    return loaded.value();
}

std::shared_ptr<AssetRequest> Assets::LoadAsync(std::string_view path) {
    auto request = std::make_shared<AssetRequest>();
    A().pending.push_back({std::string(path), request});
    return request;
}

const std::string* Assets::LoadText(std::string_view path) {
    AssetState& a = A();
    if (auto it = a.texts.find(path); it != a.texts.end()) {
        // Map nodes do not move when others are added, so the pointer stays valid until Reset.
        return &it->second;
    }
    // The path is tried as given first, then with each extension: "a" looks for a, a.txt and
    // a.json. The first regular file decides, even if reading it fails. Failures are not
    // remembered, so each further call searches and logs again.
    for (const char* extension : {"", ".txt", ".json"}) {
        std::string file = Root() + "/" + std::string(path) + extension;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        auto text = TextFile::Read(file);
        if (!text.ok()) {
            Debug::LogError("Text asset '" + std::string(path) + "': " + text.error().ToString());
            return nullptr;
        }
        auto [it, inserted] = a.texts.emplace(std::string(path), std::move(text.value()));
        return &it->second;
    }
    Debug::LogError("Text asset '" + std::string(path) + "' does not exist");
    return nullptr;
}

std::string Assets::PathOf(const GameObject* object) {
    for (const auto& [path, loaded] : A().templates) {
        // Failed paths are stored as null, so without the second test a null object would be given
        // the path of one of them.
        if (loaded == object && object != nullptr) {
            return path;
        }
    }
    return {};
}

void Assets::ProcessPending() {
    AssetState& a = A();
    while (!a.pending.empty()) {
        std::vector<PendingRequest> batch;
        // Swapping the queue out keeps the loop below valid if a load queues further requests; the
        // outer loop then handles those in this same call.
        batch.swap(a.pending);
        for (PendingRequest& pending : batch) {
            pending.request->asset_ = Load(pending.path);
            pending.request->Complete(pending.request->asset_ != nullptr
                                          ? std::string()
                                          : "asset '" + pending.path + "' could not be loaded");
        }
    }
}

void Assets::Reset() {
    AssetState& a = A();
    // Drops the pointers without deleting the objects, and forgets failed paths, so they are tried
    // again.
    a.templates.clear();
    a.texts.clear();
    // Requests still waiting are dropped without being completed.
    a.pending.clear();
}

}  // namespace engine
