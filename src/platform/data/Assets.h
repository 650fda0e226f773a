#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/AsyncOperation.h"
#include "platform/scene/GameObject.h"

namespace engine {

class GameObject;

// A load that completes at the end of the frame it was asked in.
class AssetRequest : public AsyncOperation {
  public:
    GameObject* asset() const { return asset_; }

  private:
    friend class Assets;
    GameObject* asset_ = nullptr;
};

// Packaged assets under the asset folder. A template ("DB_Rampart/TowerDB" is
// the file DB_Rampart/TowerDB.json) is loaded once per process and stays: the
// same live, mutable object answers every later load of that path, so changes
// made to it persist for the rest of the process.
class Assets {
  public:
    // The asset folder: set by the program; otherwise $RAMPART_ASSETS, otherwise
    // the source tree's assets folder.
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // The template at the path, or nullptr (with an error logged) when it is
    // absent or broken.
    static GameObject* Load(std::string_view path);
    template <class T>
    static T* Load(std::string_view path);
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);

    // A text asset: the file at the path (tried as given, then with ".txt" and
    // ".json"); nullptr when absent. Cached like templates.
    static const std::string* LoadText(std::string_view path);

    // The asset path a template was loaded from, or empty for other objects.
    static std::string PathOf(const GameObject* object);

    // Completes asynchronous requests. Called by the frame loop.
    static void ProcessPending();
    // Forgets every loaded asset (their objects are destroyed by the world's reset).
    static void Reset();
};

template <class T>
T* Assets::Load(std::string_view path) {
    GameObject* object = Load(path);
    return object != nullptr ? object->template GetComponent<T>() : nullptr;
}

}  // namespace engine
