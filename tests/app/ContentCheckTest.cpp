/*
 * Runs the program in this process with --check and compares its exit code, standard output and
 * standard error with what is expected. RunCheck does the run and splits the output into lines;
 * the broken folder must give one line per expected problem plus a summary, the good folder the
 * summary alone. The expected texts mirror the data folders and the checker's messages, so a
 * change to one side has to be made on the other. A component defined and registered here serves
 * the broken scene.
 */
#include "app/ContentCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/scene/GameObject.h"

// The content checker as `rampart --check --assets DIR` runs it, over a folder
// with one fault of each kind and over a sound one.

namespace {

// Content that throws while its scene wakes, as a broken component would.
class JammedOnAwake : public engine::Behaviour {
    ENGINE_COMPONENT(JammedOnAwake)
  public:
    // The message is part of the expected line for Armoury/Rack, so the two texts must agree.
    void Awake() override { throw std::runtime_error("the rack is jammed"); }
};

// The macro has to expand to a string literal, as it is joined with "/check" at compile time.
const std::string kCheckData = RAMPART_TEST_DATA_DIR "/check";

struct Ran {
    int code = -1;
    std::vector<std::string> lines;
    std::string err;
};

Ran RunCheck(const std::string& folder) {
    Ran ran;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Called in this process, so the component registered at the end of the file is there for the
    // loader. Both captures must already be on.
    ran.code = game::RunProgram({"--check", "--assets", folder});
    // Reading a capture also ends it, so both streams are read after each run and the next run can
    // start its own.
    ran.err = ::testing::internal::GetCapturedStderr();
    std::istringstream out(::testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);) {
        ran.lines.push_back(line);
    }
    return ran;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(ContentCheck, ReportsEveryFaultWithFileAndObjectPath) {
    const std::string folder = kCheckData + "/broken";
    struct Expected {
        const char* file;  // under the folder
        const char* where;
        const char* says;  // a part of the message
    };
    // List positions count from 0. One mistake can give two rows: 'Creeps/Grunt' in towerList[1]
    // has the wrong type, which the loader warns about, and the entry is then reported as holding
    // no tower. Indices are held against the table's size: with 2 damage types only 0 and 1 are
    // valid, so damageType 7 is a fault.
    const Expected expected[] = {
        // What the loader warns about while it reads.
        {"Broken/NotJson.json", "", "not valid JSON at line 3"},
        {"Towers/Gun.json", "Gun(UnitTower).stats[0].shootObject",
         "asset 'ShootObjects/None' does not exist"},
        {"scenes/Battle.json", "Side Path(PathTD).wpList[2]",
         "object 'Waypoints/Nowhere' does not exist"},
        {"scenes/Battle.json", "Prebuilt", "template 'Towers/Nope' is missing"},
        {"scenes/Battle.json", "Decor", "unknown component type 'Bogus'"},
        {"scenes/Battle.json", "", "unknown field 'colour' at Decor(BoxCollider)"},
        {"DB_Rampart/TowerDB.json", "TowerDB(TowerDB).towerList[1]",
         "'Creeps/Grunt' is not of the field's type"},
        {"scenes/index.json", "", "scene 'Gone': its file 'Gone.json' does not exist"},
        // Money lists against the two resources of the database.
        {"Towers/Gun.json", "Gun(UnitTower).stats[0].cost", "1 entry, but there are 2 resources"},
        {"Creeps/Grunt.json", "Grunt(UnitCreep).valueRscMin", "1 entry, but there are 2"},
        {"scenes/Battle.json", "SpawnManager(SpawnManager).waveList[0].rscGainList",
         "1 entry, but there are 2"},
        {"scenes/Battle.json", "ResourceManager(ResourceManager).startingValueList",
         "3 entries, but there are 2"},
        {"scenes/Battle.json", "ResourceManager(ResourceManager).rscGenRateList",
         "1 entry, but there are 2"},
        {"scenes/Battle.json", "SpawnManager(SpawnManager).waveGenerator.rscSettingList",
         "3 entries, but there are 2"},
        // The damage table and the units' indices into it.
        {"DB_Rampart/DamageTableDB.json", "DamageTableDB(DamageTableDB).armorTypeList[1].modifiers",
         "1 factor for 2 damage types"},
        {"Towers/Gun.json", "Gun(UnitTower).damageType",
         "7 is outside the damage table's 2 damage"},
        {"Creeps/Grunt.json", "Grunt(UnitCreep).armorType",
         "9 is outside the damage table's 2 armour"},
        // The tower database.
        {"Towers/Gun.json", "Gun(UnitTower).nextLevelTowerList[0]",
         "'Towers/Orphan' is not in the tower database"},
        {"DB_Rampart/TowerDB.json", "TowerDB(TowerDB).towerList[1]", "the entry holds no tower"},
        {"DB_Rampart/CreepDB.json", "CreepDB(CreepDB).creepList[1]",
         "'Towers/Gun' is not of the field's type"},
        {"DB_Rampart/CreepDB.json", "CreepDB(CreepDB).creepList[1]", "the entry holds no creep"},
        // Paths and waves.
        {"scenes/Battle.json", "Side Path(PathTD).wpList[0]",
         "the first waypoint 'Pad' is a platform"},
        {"scenes/Battle.json", "Field(PlatformTD)",
         "no route crosses this walkable platform for path 'Main Path' (its ends are not "
         "connected)"},
        {"scenes/Battle.json", "SpawnManager(SpawnManager).waveList[0].subWaveList[0].path",
         "names no path, and the spawn manager has no defaultPath"},
        {"scenes/Battle.json", "SpawnManager(SpawnManager).waveList[0].subWaveList[1].unit",
         "has no creep template"},
        // Sounds named by components and by the sound bank.
        {"scenes/Battle.json", "Sound(AudioManager).lostLifeSound",
         "sound 'sounds/none.wav' does not exist"},
        {"scenes/Battle.json", "Sound(AudioManager).musicList[1]",
         "sound 'sounds/music/none.ogg' does not exist"},
        {"scenes/Battle.json", "Horn(AudioSource).clip", "sound 'sounds/horn.wav' does not exist"},
        {"sounds/bank.json", "items[0] 'Victory'", "sound 'sounds/fanfare.wav' does not exist"},
        // Content that throws while the scene wakes.
        {"scenes/Battle.json", "Armoury/Rack (JammedOnAwake)",
         "exception in Awake: the rack is jammed"},
        // Stats out of range; the unused template is checked too.
        {"Towers/Gun.json", "Gun(UnitTower).stats[0].cooldown", "negative cooldown -1"},
        {"Towers/Gun.json", "Gun(UnitTower).stats[0]", "damageMin 5 is above damageMax 3"},
        {"Towers/Gun.json", "Gun(UnitTower).stats[1].cost[0]", "negative cost -5"},
        {"Towers/Gun.json", "Gun(UnitTower).stats[1].buildDuration", "negative build duration -1"},
        {"Towers/Unused.json", "Unused(UnitTower).stats[0].range",
         "a Support tower needs a positive range, not 0"},
        {"Creeps/Grunt.json", "Grunt(UnitCreep).defaultHP", "positive hit points, not 0"},
        {"Creeps/Grunt.json", "Grunt(UnitCreep).moveSpeed", "negative move speed -1"},
    };
    const Ran ran = RunCheck(folder);
    EXPECT_EQ(ran.code, 1);
    // Problems go to the standard output only, as the list the run asked for.
    EXPECT_EQ(ran.err, "");
    for (const Expected& e : expected) {
        // Builds the head of the line, which after the folder reads, for example,
        // "Towers/Gun.json: Gun(UnitTower).stats[0]: ". The colon after the place keeps stats[0]
        // from matching stats[0].cost. An empty place is left out together with its colon, as for
        // NotJson.json.
        const std::string start =
            folder + "/" + e.file + ": " + (*e.where != '\0' ? std::string(e.where) + ": " : "");
        bool found = false;
        for (const std::string& line : ran.lines) {
            // rfind from position 0 can match only at the start of the line, so this is a prefix
            // test; the message may stand anywhere in the line.
            found = found || (line.rfind(start, 0) == 0 && line.find(e.says) != std::string::npos);
        }
        EXPECT_TRUE(found) << start << "..." << e.says << "\nin:\n" << Joined(ran.lines);
    }
    // Nothing else, and the summary last with the count.
    const std::size_t count = std::size(expected);
    // The loop proves only that nothing is missing; the line count guards against extra problems.
    // With the 37 rows above, 38 lines are due.
    EXPECT_EQ(ran.lines.size(), count + 1) << Joined(ran.lines);
    // back() on an empty vector is undefined, so the test stops here if nothing was printed.
    ASSERT_FALSE(ran.lines.empty());
    EXPECT_EQ(ran.lines.back(),
              "check: 1 scene, 4 templates, 4 databases: " + std::to_string(count) + " problems");
}

TEST(ContentCheck, SoundContentPassesWithTheSummaryAlone) {
    const Ran ran = RunCheck(kCheckData + "/good");
    EXPECT_EQ(ran.code, 0) << Joined(ran.lines) << ran.err;
    // An exact match, so even a harmless extra line fails the sound folder.
    EXPECT_EQ(Joined(ran.lines), "check: 1 scene, 2 templates, 3 databases: no problems\n");
    EXPECT_EQ(ran.err, "");
}

}  // namespace

// The loader finds component types by name; unregistered, this one would be an unknown type like
// 'Bogus', and its Awake would not run. The line can stand outside the unnamed namespace because
// names in there stay visible to the rest of the file.
ENGINE_REGISTER_COMPONENT(JammedOnAwake)
