#pragma once

// The content checker's rules for objects as the loader built them: money
// lists against the resource database, unit types against the damage table,
// upgrades against the tower database, stats within their sane ranges, paths
// and waves that can be walked and sent. What the loader itself says about a
// file (broken references, unknown classes and fields) is the checker's other
// half, in ContentCheck.cpp.

#include <set>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class UnitTower;

// The asset paths of the shared databases the rules compare content against.
constexpr const char* kResourceDBPath = "DB_Rampart/ResourceDB";
constexpr const char* kDamageTableDBPath = "DB_Rampart/DamageTableDB";
constexpr const char* kTowerDBPath = "DB_Rampart/TowerDB";

// The databases as loaded. A count of -1 means the database is missing: the
// rules that need it stay silent, as its absence is reported once.
struct ContentTables {
    int resourceCount = -1;
    int damageTypeCount = -1;
    int armorTypeCount = -1;
    bool hasTowerDB = false;
    std::vector<const UnitTower*> towers;
};

// Problems as "file: where: message" lines, sorted and each once: a template
// reached from several places is reported by the loader only the first time,
// but a rule may see the same object again.
class ContentProblems {
  public:
    void Add(const std::string& file, const std::string& where, const std::string& message);
    void AddLine(const std::string& line);
    const std::set<std::string>& lines() const { return lines_; }

  private:
    std::set<std::string> lines_;
};

// Applies every rule to the components of the object and everything below it.
// `file` names the file the object was read from.
void CheckHierarchy(const engine::GameObject& root, const std::string& file,
                    const ContentTables& tables, ContentProblems& problems);

}  // namespace game
