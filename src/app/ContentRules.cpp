/*
 * Walks a tree of loaded objects and reports values that break the content rules, without changing
 * the objects. CheckHierarchy visits the tree and gives each component, together with a Place that
 * knows how to name it, to CheckComponent, which picks the rules by the component's dynamic type.
 * The rules report through that Place into the shared ContentProblems and carry on after a
 * problem, so one run can gather several from the same component. The ContentTables must be filled
 * before the walk, because a missing count or database there switches off the rules that depend on
 * it.
 */
#include "app/ContentRules.h"

#include <algorithm>
#include <filesystem>

#include "battle/CreepDB.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/TowerDB.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/DamageTable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/data/Assets.h"
#include "platform/scene/GameObject.h"
#include "shell/AudioManager.h"

namespace game {

// The finished text is also the key in the set, so the same fault met again through another
// reference collapses into one line. Two problems of one field both stay as long as their messages
// differ.
void ContentProblems::Add(const std::string& file, const std::string& where,
                          const std::string& message) {
    lines_.insert(file + ": " + where + ": " + message);
}

// Takes a line that already names its place, such as a log line or a parse error, and puts it in
// the same set, so both kinds are sorted together.
void ContentProblems::AddLine(const std::string& line) {
    lines_.insert(line);
}

namespace {

// One component's place in messages, in the loader's style:
// "Gun/Turret(UnitTower)", to which the rules add ".stats[0].cost".
struct Place {
    // The file, the tables and the problems are held by reference, so a Place must not outlive the
    // call that built it. Only the component text is its own copy.
    const std::string& file;
    std::string component;
    const ContentTables& tables;
    ContentProblems& problems;

    // The field is joined to the component with nothing between them, so it must bring its own
    // leading dot or be empty. "Gun/Turret(UnitTower)" and ".stats[0].cost" give
    // "Gun/Turret(UnitTower).stats[0].cost".
    void Report(const std::string& field, const std::string& message) const {
        problems.Add(file, component + field, message);
    }
};

// ".stats[0]": a list entry as the loader names it after a component or record.
std::string Item(const char* list, std::size_t index) {
    // The leading dot lets results be chained: ".waveList[2]" followed by ".subWaveList[0]" reads
    // as one field path.
    std::string text(".");
    text.append(list).append("[").append(std::to_string(index)).append("]");
    return text;
}

// 'Towers/Gun'. Built by appending, as GCC 12 misreads a literal prefixed to a
// temporary string (-Wrestrict).
std::string Quoted(const std::string& name) {
    std::string text("'");
    text.append(name).append("'");
    return text;
}

std::string Number(float value) {
    return engine::Format::Float(value);
}

// "1 entry", "3 entries".
std::string Counted(std::size_t count, const char* one, const char* many) {
    // Zero takes the plural, so an empty list reads "0 entries".
    std::string text = std::to_string(count);
    text.append(" ").append(count == 1 ? one : many);
    return text;
}

// ---- money lists ----

// A list that holds one amount per resource kind. `optional` lists may be
// left empty (no reward, the database's starting amounts); the others must
// name every resource.
template <class T>
void CheckResourceList(const Place& place, const std::string& field, const std::vector<T>& list,
                       bool optional) {
    // A negative count means the resource database did not load, and nothing can be compared.
    // Otherwise the length must match exactly: with 2 resources, a list of 3 is reported as "3
    // entries, but there are 2 resources". `optional` excuses only an empty list, so a partly
    // filled one is reported either way.
    const int count = place.tables.resourceCount;
    if (count < 0 || static_cast<int>(list.size()) == count || (optional && list.empty())) {
        return;
    }
    place.Report(field, Counted(list.size(), "entry", "entries") + ", but there are " +
                            std::to_string(count) + " resources (" + kResourceDBPath + ")");
}

// ---- units ----

// Type indices select a row and a column of the damage table.
void CheckTypeIndex(const Place& place, const char* field, int index, int count,
                    const char* kinds) {
    // Valid indices run from 0 to count - 1: with 3 damage types, 0 to 2 pass while -1 and 3 are
    // reported. A count of 0 is a loaded but empty table, against which every index is wrong; only
    // a negative count skips the rule.
    if (count < 0 || (index >= 0 && index < count)) {
        return;
    }
    place.Report(std::string(".") + field,
                 std::to_string(index) + " is outside the damage table's " + std::to_string(count) +
                     " " + kinds + " (" + kDamageTableDBPath + ")");
}

// Holds the rules that towers and creeps have in common. A cooldown of 0 and a damageMin equal to
// damageMax both pass.
void CheckUnit(const Unit& unit, const Place& place) {
    CheckTypeIndex(place, "damageType", unit.damageType, place.tables.damageTypeCount,
                   "damage types");
    CheckTypeIndex(place, "armorType", unit.armorType, place.tables.armorTypeCount, "armour types");
    for (std::size_t i = 0; i < unit.stats.size(); ++i) {
        const UnitStat& stat = unit.stats[i];
        const std::string at = Item("stats", i);
        if (stat.cooldown < 0) {
            place.Report(at + ".cooldown", "negative cooldown " + Number(stat.cooldown));
        }
        if (stat.damageMin > stat.damageMax) {
            place.Report(at, "damageMin " + Number(stat.damageMin) + " is above damageMax " +
                                 Number(stat.damageMax));
        }
    }
}

// The kinds whose cycles pick targets within the stat block's range.
bool AttacksInRange(_TowerType type) {
    return type == _TowerType::Turret || type == _TowerType::AOE || type == _TowerType::Support;
}

// NameOf may give null for a value without a name. The "?" keeps that null out of the string
// concatenation in CheckTowerStat, where it would be undefined behaviour.
const char* TowerTypeName(_TowerType type) {
    const char* name = engine::EnumTraits<_TowerType>::Info().NameOf(static_cast<int>(type));
    return name != nullptr ? name : "?";
}

void CheckTowerStat(const UnitTower& tower, const UnitStat& stat, const std::string& at,
                    const Place& place) {
    // The length and the signs are checked apart, so a cost list of the wrong length still has
    // each of its entries tested. A cost of 0 is accepted.
    CheckResourceList(place, at + ".cost", stat.cost, false);
    for (std::size_t k = 0; k < stat.cost.size(); ++k) {
        if (stat.cost[k] < 0) {
            place.Report(at + Item("cost", k), "negative cost " + std::to_string(stat.cost[k]));
        }
    }
    // Only a resource tower pays out its gain; on the others an empty list is usual.
    CheckResourceList(place, at + ".rscGain", stat.rscGain,
                      tower.towerType != _TowerType::Resource);
    if (stat.buildDuration < 0) {
        place.Report(at + ".buildDuration",
                     "negative build duration " + Number(stat.buildDuration));
    }
    if (stat.unBuildDuration < 0) {
        place.Report(at + ".unBuildDuration",
                     "negative sale duration " + Number(stat.unBuildDuration));
    }
    // Zero is reported here along with negative values, unlike the durations above, since a tower
    // of these kinds could reach no target with it. The other kinds may leave the range at 0.
    if (AttacksInRange(tower.towerType) && stat.range <= 0) {
        place.Report(at + ".range", std::string("a ") + TowerTypeName(tower.towerType) +
                                        " tower needs a positive range, not " + Number(stat.range));
    }
}

// How a tower is named in messages about another: its asset path when it is
// a template, else its object path.
std::string TowerName(const UnitTower& tower) {
    // The asset path is looked up for the root of the hierarchy, as the UnitTower may sit on a
    // child object. An empty result means the root did not come from a template.
    const engine::GameObject* root = tower.transform()->root()->gameObject();
    std::string asset = engine::Assets::PathOf(root);
    return asset.empty() ? tower.gameObject()->Path() : asset;
}

void CheckTower(const UnitTower& tower, const Place& place) {
    for (std::size_t i = 0; i < tower.stats.size(); ++i) {
        CheckTowerStat(tower, tower.stats[i], Item("stats", i), place);
    }
    // Without this return, a missing database would leave `known` empty and every upgrade would be
    // reported. A database that loaded with no towers does go on to the loop, where each upgrade
    // is a real problem.
    if (!place.tables.hasTowerDB) {
        return;
    }
    const auto& known = place.tables.towers;
    for (std::size_t i = 0; i < tower.nextLevelTowerList.size(); ++i) {
        // The search compares addresses, not names: an upgrade counts as known only when it is the
        // very UnitTower object that the database entry refers to. It therefore relies on both
        // references to a template resolving to the same loaded object.
        const UnitTower* next = tower.nextLevelTowerList[i].get();
        // An empty entry is a reference the loader has already reported.
        if (next != nullptr && std::find(known.begin(), known.end(), next) == known.end()) {
            place.Report(
                Item("nextLevelTowerList", i),
                Quoted(TowerName(*next)) + " is not in the tower database (" + kTowerDBPath + ")");
        }
    }
}

void CheckCreep(const UnitCreep& creep, const Place& place) {
    // Hit points of 0 are reported, whereas a move speed of 0 passes and only a negative one is a
    // problem.
    if (creep.defaultHP <= 0) {
        place.Report(".defaultHP",
                     "a creep needs positive hit points, not " + Number(creep.defaultHP));
    }
    if (creep.moveSpeed < 0) {
        place.Report(".moveSpeed", "negative move speed " + Number(creep.moveSpeed));
    }
    CheckResourceList(place, ".valueRscMin", creep.valueRscMin, true);
    CheckResourceList(place, ".valueRscMax", creep.valueRscMax, true);
}

// ---- battle managers ----

void CheckSubWave(const SubWave& subWave, bool hasDefaultPath, const std::string& at,
                  const Place& place) {
    // The null test has to come first, as the second branch reads the template. The path is tested
    // on its own, so one sub-wave can give two problems.
    if (!subWave.unit) {
        place.Report(at + ".unit", "the sub-wave has no creep template");
    } else if (subWave.unit->GetComponent<UnitCreep>() == nullptr) {
        place.Report(at + ".unit", Quoted(subWave.unit->Path()) + " is no creep (no UnitCreep)");
    }
    if (!subWave.path && !hasDefaultPath) {
        place.Report(at + ".path",
                     "the sub-wave names no path, and the spawn manager has no "
                     "defaultPath");
    }
}

void CheckSpawner(const SpawnManager& spawner, const Place& place) {
    // The default path stands in for each sub-wave that names none, so it is looked up once and
    // passed down. With it set, a sub-wave without a path is no problem.
    const bool hasDefaultPath = static_cast<bool>(spawner.defaultPath);
    for (std::size_t w = 0; w < spawner.waveList.size(); ++w) {
        const Wave& wave = spawner.waveList[w];
        const std::string at = Item("waveList", w);
        CheckResourceList(place, at + ".rscGainList", wave.rscGainList, true);
        for (std::size_t s = 0; s < wave.subWaveList.size(); ++s) {
            CheckSubWave(wave.subWaveList[s], hasDefaultPath, at + Item("subWaveList", s), place);
        }
    }
    CheckResourceList(place, ".waveGenerator.rscSettingList", spawner.waveGenerator.rscSettingList,
                      true);
}

void CheckResourceManager(const ResourceManager& manager, const Place& place) {
    // Without a starting list every resource starts at the database's amount.
    CheckResourceList(place, ".startingValueList", manager.startingValueList, true);
    // The list may be empty only while generation is off. With it on and 2 resources, an empty
    // list is reported as "0 entries, but there are 2 resources"; a filled list of the wrong
    // length is reported in both cases.
    CheckResourceList(place, ".rscGenRateList", manager.rscGenRateList, !manager.enableRscGen);
}

// A platform stretch runs between two waypoints; at an end of the list it has
// nothing to connect, and the game walks it as a plain point.
void CheckPath(const PathTD& path, const Place& place) {
    const auto& list = path.wpList;
    // For an empty list, size() - 1 wraps round to the largest size_t, and the bounds test skips
    // both indices before anything is read. That test must stay ahead of the list accesses.
    for (std::size_t i : {std::size_t{0}, list.size() - 1}) {
        if (i >= list.size() || !list[i] || list[i]->GetComponent<PlatformTD>() == nullptr) {
            continue;
        }
        place.Report(Item("wpList", i),
                     std::string(i == 0 ? "the first" : "the last") + " waypoint " +
                         Quoted(list[i]->gameObject()->Path()) +
                         " is a platform; a path starts and ends at plain points");
        // With a single waypoint both indices are 0, so the second pass would only report the same
        // point again.
        if (list.size() == 1) {
            break;
        }
    }
}

// ---- databases ----

void CheckDamageTable(const DamageTableDB& table, const Place& place) {
    // Each armour type needs one factor per damage type. With 3 damage types, an armour type
    // holding 2 gives "2 factors for 3 damage types". The table is compared with itself, so this
    // works without the counts in ContentTables.
    const std::size_t columns = table.damageTypeList.size();
    for (std::size_t i = 0; i < table.armorTypeList.size(); ++i) {
        const std::size_t factors = table.armorTypeList[i].modifiers.size();
        if (factors != columns) {
            place.Report(Item("armorTypeList", i) + ".modifiers",
                         Counted(factors, "factor", "factors") + " for " +
                             Counted(columns, "damage type", "damage types"));
        }
    }
}

// LoadTables leaves empty entries out of the towers it collects, so this is where they come to
// light.
void CheckTowerDB(const TowerDB& db, const Place& place) {
    for (std::size_t i = 0; i < db.towerList.size(); ++i) {
        if (!db.towerList[i]) {
            place.Report(Item("towerList", i),
                         "the entry holds no tower (every entry is a template with a UnitTower)");
        }
    }
}

void CheckCreepDB(const CreepDB& db, const Place& place) {
    for (std::size_t i = 0; i < db.creepList.size(); ++i) {
        if (!db.creepList[i]) {
            place.Report(Item("creepList", i),
                         "the entry holds no creep (every entry is a template with a UnitCreep)");
        }
    }
}

// A sound named by asset path must be a file of the asset folder; an empty
// path names no sound.
void CheckSoundPath(const std::string& path, const std::string& field, const Place& place) {
    // Passing an error_code keeps is_regular_file from throwing. A path that cannot be examined,
    // or that names a folder, gives false and is reported as missing. The path is used as written,
    // so it must include the file's extension.
    std::error_code error;
    if (!path.empty() &&
        !std::filesystem::is_regular_file(engine::Assets::Root() + "/" + path, error)) {
        place.Report(field, "sound " + Quoted(path) + " does not exist");
    }
}

void CheckAudioManager(const AudioManager& manager, const Place& place) {
    // Each pair holds a field's name and a pointer to its path; the name goes into the message as
    // the field.
    for (const auto& [name, path] : AudioManager::ClipFieldsOf(manager)) {
        CheckSoundPath(*path, std::string(".") + name, place);
    }
    for (std::size_t i = 0; i < manager.musicList.size(); ++i) {
        CheckSoundPath(manager.musicList[i], Item("musicList", i), place);
    }
}

void CheckComponent(const engine::Component& component, const Place& place) {
    // This test stands apart from the chain below so that a tower or creep gets the common unit
    // rules as well as its own. In the chain the first matching type wins, so a new type derived
    // from a listed one must be placed before it.
    if (const auto* unit = dynamic_cast<const Unit*>(&component)) {
        CheckUnit(*unit, place);
    }
    if (const auto* tower = dynamic_cast<const UnitTower*>(&component)) {
        CheckTower(*tower, place);
    } else if (const auto* creep = dynamic_cast<const UnitCreep*>(&component)) {
        CheckCreep(*creep, place);
    } else if (const auto* spawner = dynamic_cast<const SpawnManager*>(&component)) {
        CheckSpawner(*spawner, place);
    } else if (const auto* manager = dynamic_cast<const ResourceManager*>(&component)) {
        CheckResourceManager(*manager, place);
    } else if (const auto* path = dynamic_cast<const PathTD*>(&component)) {
        CheckPath(*path, place);
    } else if (const auto* table = dynamic_cast<const DamageTableDB*>(&component)) {
        CheckDamageTable(*table, place);
    } else if (const auto* db = dynamic_cast<const TowerDB*>(&component)) {
        CheckTowerDB(*db, place);
    } else if (const auto* creeps = dynamic_cast<const CreepDB*>(&component)) {
        CheckCreepDB(*creeps, place);
    } else if (const auto* source = dynamic_cast<const engine::AudioSource*>(&component)) {
        CheckSoundPath(source->clipPath(), ".clip", place);
    } else if (const auto* audio = dynamic_cast<const AudioManager*>(&component)) {
        CheckAudioManager(*audio, place);
    }
}

}  // namespace

void CheckHierarchy(const engine::GameObject& root, const std::string& file,
                    const ContentTables& tables, ContentProblems& problems) {
    // An explicit stack takes the place of recursion, so a deep hierarchy does not use up the call
    // stack.
    std::vector<const engine::Transform*> open{root.transform()};
    while (!open.empty()) {
        const engine::GameObject& object = *open.back()->gameObject();
        open.pop_back();
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            const engine::Component& component = *object.GetComponentAt(i);
            const Place place{file, object.Path() + "(" + component.type().name + ")", tables,
                              problems};
            CheckComponent(component, place);
        }
        // Children are pushed in reverse so that the first is popped next: for children A and B, A
        // and everything below it are visited before B. The order does not affect the report, as
        // the problems are sorted.
        const auto& children = object.transform()->children();
        open.insert(open.end(), children.rbegin(), children.rend());
    }
}

}  // namespace game
