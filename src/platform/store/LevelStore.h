#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

// Level progress: the ordered list of levels authored in a levels file
// (assets/levels.json), and per level its locked and completed flags and named
// boolean properties ("star_1" ...), kept in the player database. Every change
// is on disk before the call returns.
//
// The current level is the name last loaded through LoadLevelAsync or set with
// SetCurrentLevel; it may be a scene outside the list (an endless scene), which
// then has no next level and no properties.
//
// Main thread only.
class LevelStore {
  public:
    // Loads a scene by name; installed by the engine's scene manager.
    using SceneLoader = std::function<void(const std::string& sceneName)>;

    // Reads the level list and the stored progress. A file that cannot be read is
    // an error (logged); bad entries are skipped with a warning.
    static Result<void> Init(const std::string& levelsJsonPath);
    static std::vector<std::string> GetLevelNames();
    static bool HasLevel(std::string_view level);

    static std::string GetCurrentLevelName();
    // For a scene that was loaded without this store (directly by name).
    static void SetCurrentLevel(std::string level);

    // The level after the current one in the list; empty / false when the
    // current level is the last or not in the list.
    static bool HasNextLevel();
    static std::string GetNextLevelName();
    // The last level of the list that is unlocked; empty when none is.
    static std::string GetLastUnlockedLevelName();
    // The names of the group's levels, in list order.
    static std::vector<std::string> GetLevelNamesOfGroup(std::string_view group);

    // A level outside the list counts as locked and not completed.
    static bool IsLocked(std::string_view level);
    static bool IsCompleted(std::string_view level);

    // Properties are false until set. Unknown levels answer false; setting a
    // property of one is refused (logged).
    static bool GetCurrentLevelProperty(std::string_view property);
    static bool GetLevelProperty(std::string_view level, std::string_view property);
    static Result<void> SetCurrentLevelProperty(std::string_view property, bool value);
    static Result<void> SetLevelProperty(std::string_view level, std::string_view property,
                                         bool value);

    // Marks the current level completed and unlocks the next one, together.
    static Result<void> CompleteCurrentLevel();

    static void SetSceneLoader(SceneLoader loader);
    // Makes the name the current level and hands it to the scene loader, which
    // loads it asynchronously. Any scene name works, listed or not. Without a
    // loader, or without a name, nothing happens but a warning.
    static void LoadLevelAsync(const std::string& sceneName);
    static void ReloadCurrentLevel();

    // Forgets the list, the current level and the loader; for test fixtures.
    static void Reset();
};

}  // namespace engine
