#include "app/ContentCheck.h"

// The content checker. It reads the content as the game does and reports what
// the loader says about it (broken references and asset paths, missing
// templates, unknown classes and fields, files that do not parse), then
// applies the rules of ContentRules.cpp to the loaded objects, and last wakes
// each scene for one frame to see whether every walkable platform has a route
// across it. The sound bank, when the folder has one, is read as the game
// reads it. Sections: the log; finding the files; the databases; loading and
// checking; routes; the entry points.

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/ContentRules.h"
#include "app/ScenarioRun.h"
#include "battle/CreepDB.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/ResourceDB.h"
#include "battle/TowerDB.h"
#include "battle/UnitTower.h"
#include "combat/DamageTable.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneFile.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/store/PlayerDatabase.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// ---- the log ----

// The loader's error for a template that did not load names neither the file
// that referred to it nor the object: the referring warning that follows it
// does, and a template file that does not parse is read, and reported, on its
// own. So the error adds nothing.
// Likewise a sound file that does not exist: the rules name the file and
// object whose field names it.
bool RepeatsAnotherLine(const std::string& text) {
    const bool templateLine =
        text.rfind("Asset '", 0) == 0 && text.find("' could not be loaded") != std::string::npos;
    const bool soundLine =
        text.rfind("Sound \"", 0) == 0 && text.find("\" cannot be read: ") != std::string::npos;
    return templateLine || soundLine;
}

// Every line of the level or above that the capture saw becomes a problem.
void TakeLog(const engine::LogCapture& log, engine::LogLevel lowest, ContentProblems& problems) {
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level >= lowest && !RepeatsAnotherLine(line.text)) {
            problems.AddLine(line.text);
        }
    }
}

// ---- finding the files ----

// A data file holds one object of the template format; the folder's other
// JSON files (the level list, the item catalogue, the toolkit's settings, a
// scene) do not.
bool IsTemplate(const nlohmann::json& root) {
    return root.is_object() && !root.contains("objects") &&
           (root.contains("components") || root.contains("children") || root.contains("prefab"));
}

// The asset paths ("Towers/Gun") of the template files under the asset folder,
// sorted; scenes/ holds scenes and the index only. A file that does not parse
// is a problem of its own.
std::vector<std::string> FindTemplates(ContentProblems& problems) {
    const fs::path root = engine::Assets::Root();
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator it(root, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) && it->path() == root / "scenes") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(kind) || it->path().extension() != ".json") {
            continue;
        }
        auto parsed = engine::JsonFile::Read(it->path().string());
        if (!parsed.ok()) {
            problems.AddLine(parsed.error().ToString());
        } else if (IsTemplate(parsed.value())) {
            found.push_back(
                it->path().lexically_relative(root).replace_extension().generic_string());
        }
    }
    if (error) {
        problems.AddLine(root.string() + ": the asset folder cannot be read: " + error.message());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string TemplateFile(const std::string& assetPath) {
    return engine::Assets::Root() + "/" + assetPath + ".json";
}

// ---- the databases ----

void MissingDatabase(const char* assetPath, const char* component, ContentProblems& problems) {
    problems.AddLine(TemplateFile(assetPath) + ": no " + component +
                     " here: the checks against it are skipped");
}

ContentTables LoadTables(ContentProblems& problems) {
    ContentTables tables;
    if (auto* resources = engine::Assets::Load<ResourceDB>(kResourceDBPath)) {
        tables.resourceCount = static_cast<int>(resources->rscList.size());
    } else {
        MissingDatabase(kResourceDBPath, "ResourceDB", problems);
    }
    if (auto* damage = engine::Assets::Load<DamageTableDB>(kDamageTableDBPath)) {
        tables.damageTypeCount = static_cast<int>(damage->damageTypeList.size());
        tables.armorTypeCount = static_cast<int>(damage->armorTypeList.size());
    } else {
        MissingDatabase(kDamageTableDBPath, "DamageTableDB", problems);
    }
    if (auto* towers = engine::Assets::Load<TowerDB>(kTowerDBPath)) {
        tables.hasTowerDB = true;
        for (const auto& tower : towers->towerList) {
            if (tower) {
                tables.towers.push_back(tower.get());
            }
        }
    } else {
        MissingDatabase(kTowerDBPath, "TowerDB", problems);
    }
    return tables;
}

bool IsDatabase(const engine::GameObject& root) {
    return root.GetComponent<ResourceDB>() != nullptr ||
           root.GetComponent<DamageTableDB>() != nullptr ||
           root.GetComponent<TowerDB>() != nullptr || root.GetComponent<CreepDB>() != nullptr;
}

// ---- loading and checking ----

// The scene files of the index, by their paths as the game resolves them.
std::vector<std::string> IndexedSceneFiles(ContentProblems& problems) {
    const std::string indexFile = engine::Assets::Root() + "/scenes/index.json";
    auto index = engine::SceneFile::LoadIndex(indexFile);
    if (!index.ok()) {
        problems.AddLine(index.error().ToString());
        return {};
    }
    std::vector<std::string> files;
    for (const engine::SceneIndexEntry& entry : index.value()) {
        std::string file = engine::Assets::Root() + "/scenes/" + entry.file;
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            problems.AddLine(indexFile + ": scene '" + entry.name + "': its file '" + entry.file +
                             "' does not exist");
            continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

// Builds the scene's objects without waking them (waking rewrites content:
// towers fit their prices to the resource list) and checks them.
bool CheckSceneObjects(const std::string& file, const ContentTables& tables,
                       ContentProblems& problems) {
    engine::Scene scene;
    auto roots = engine::SceneFile::Load(file, scene);
    if (!roots.ok()) {
        problems.AddLine(roots.error().ToString());
    } else {
        for (const engine::GameObject* root : scene.roots()) {
            CheckHierarchy(*root, file, tables, problems);
        }
    }
    engine::World::UnloadSceneObjects(scene);
    return roots.ok();
}

// ---- routes ----

// Why no route crosses the stretch, or "" when one does: searched at once on
// the platform's grid as it stands after the scene's first frame.
std::string NoRouteReason(PlatformTD& platform, const SubPath& subPath) {
    NodeGraphPtr graph = platform.GetNodeGraph();
    if (graph == nullptr || graph->empty()) {
        return "it has no grid (no BuildManager laid it out)";
    }
    if (subPath.startN == nullptr || subPath.endN == nullptr) {
        return "no walkable node at its ends";
    }
    if (PathFinder::ForceSearch(subPath.startN, subPath.endN, nullptr, *graph).empty()) {
        return "its ends are not connected";
    }
    return {};
}

void CheckRoutes(const std::string& file, ContentProblems& problems) {
    for (PlatformTD* platform : engine::FindObjectsOfType<PlatformTD>()) {
        for (const auto& subPath : platform->subPathList) {
            const std::string reason = NoRouteReason(*platform, *subPath);
            if (reason.empty()) {
                continue;
            }
            const PathTD* path = subPath->parentPath.get();
            problems.Add(file, platform->gameObject()->Path() + "(PlatformTD)",
                         "no route crosses this walkable platform for path '" +
                             (path != nullptr ? path->gameObject()->Path() : std::string("?")) +
                             "' (" + reason + ")");
        }
    }
}

// Wakes the scene as the game starts it and runs its first frame: the battle
// control lays out the grids and the paths' stretches across them. What
// content throws meanwhile is logged as an error with file and object. The
// warnings of this run repeat the loading's, or say in other words what the
// rules already report, so only errors are taken.
void RunScene(const std::string& file, ContentProblems& problems) {
    ResetBattleProcess();
    engine::LogCapture log;
    auto loaded = engine::SceneManager::LoadSceneNow(file);
    if (loaded.ok()) {
        engine::Engine::Step(1.0 / 60.0);
        CheckRoutes(file, problems);
    }
    TakeLog(log, engine::LogLevel::Error, problems);
}

}  // namespace

std::string ContentCheckResult::Summary() const {
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "check: " + count(scenes, "scene", "scenes") + ", " +
           count(templates, "template", "templates") + ", " +
           count(databases, "database", "databases") + ": " +
           (problems.empty() ? std::string("no problems")
                             : count(problems.size(), "problem", "problems"));
}

ContentCheckResult CheckContent() {
    ContentCheckResult result;
    ContentProblems problems;
    const bool echo = engine::Debug::Echo();
    engine::Debug::SetEcho(false);
    ResetBattleProcess();
    // Scenes read and write the player's stores as they wake (the upgrade
    // screen its levels and Gear); the check gives them data of its own.
    static_cast<void>(engine::PlayerDatabase::OpenInMemory());
    std::vector<std::string> loadedScenes;
    {
        engine::LogCapture log;
        const ContentTables tables = LoadTables(problems);
        for (const std::string& assetPath : FindTemplates(problems)) {
            const engine::GameObject* root = engine::Assets::Load(assetPath);
            if (root == nullptr) {
                continue;
            }
            ++(IsDatabase(*root) ? result.databases : result.templates);
            CheckHierarchy(*root, TemplateFile(assetPath), tables, problems);
        }
        for (const std::string& file : IndexedSceneFiles(problems)) {
            ++result.scenes;
            if (CheckSceneObjects(file, tables, problems)) {
                loadedScenes.push_back(file);
            }
        }
        // Its missing file and each missing sound are warnings of the load.
        std::error_code error;
        if (fs::exists(engine::Assets::Root() + "/" + engine::SoundBank::File(), error)) {
            engine::SoundBank::Items();
        }
        TakeLog(log, engine::LogLevel::Warning, problems);
    }
    for (const std::string& file : loadedScenes) {
        RunScene(file, problems);
    }
    ResetBattleProcess();
    engine::Debug::SetEcho(echo);
    result.problems.assign(problems.lines().begin(), problems.lines().end());
    return result;
}

int RunContentCheck(std::ostream& out) {
    const ContentCheckResult result = CheckContent();
    for (const std::string& problem : result.problems) {
        out << problem << '\n';
    }
    out << result.Summary() << '\n';
    return result.problems.empty() ? 0 : 1;
}

}  // namespace game
