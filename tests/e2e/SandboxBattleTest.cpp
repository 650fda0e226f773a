#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/ScenarioRun.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/scene/GameObject.h"

// Whole battles of the sample scene played through the program's own runner,
// from the scenario files the README shows.

namespace {

const std::string kScenarios = RAMPART_SOURCE_ASSET_DIR "/../docs/scenarios/";

class SandboxBattle : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        // The spawner and the towers log every creep; the tests read the report.
        engine::Debug::SetEcho(false);
        folder_ = std::filesystem::temp_directory_path() /
                  ("rampart-e2e-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        game::ResetBattleProcess();
        engine::Debug::SetEcho(true);
        std::filesystem::remove_all(folder_);
    }

    // Runs the scenario file as `rampart --headless --run FILE --report OUT` would.
    int Run(const std::string& scenario, std::string& errors) {
        std::ostringstream out, err;
        int code = game::RunScenario(scenario, Report(), out, err);
        errors = err.str();
        return code;
    }

    std::string Report() const { return (folder_ / "report.json").string(); }

    nlohmann::json ReadReport() const {
        std::ifstream in(Report());
        return nlohmann::json::parse(in);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = (folder_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // The game-over announcements among the report's events.
    static nlohmann::json GameOvers(const nlohmann::json& report) {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& event : report["events"]) {
            if (event["event"] == "onGameOverE") {
                found.push_back(event);
            }
        }
        return found;
    }

    std::filesystem::path folder_;
};

TEST_F(SandboxBattle, TheScriptedDefenceWinsEveryWave) {
    std::string errors;
    ASSERT_EQ(Run(kScenarios + "sandbox-win.json", errors), 0) << errors;
    nlohmann::json report = ReadReport();
    EXPECT_EQ(report["scene"], "Sandbox");
    EXPECT_EQ(report["result"], "won");
    EXPECT_EQ(report["waves"], nlohmann::json({{"total", 8}, {"current", 8}, {"cleared", 8}}));
    // The defence holds: nothing reaches the goal.
    EXPECT_EQ(report["life"], 20);
    const auto& creeps = report["creeps"];
    EXPECT_EQ(creeps["reachedGoal"], 0);
    EXPECT_EQ(creeps["killed"], creeps["spawned"]);
    for (const auto& action : report["actions"]) {
        EXPECT_EQ(action["message"], "") << action.dump();
        EXPECT_TRUE(action.contains("ranAt")) << action.dump();
    }
    // The towers standing at the end: the built ones less the sold GunJet,
    // with the first Cannon upgraded twice into the third tier.
    bool cannon = false;
    for (const auto& tower : report["towers"]) {
        EXPECT_NE(tower["pos"], nlohmann::json({-3.75, 0.0, 3.75})) << "the sold GunJet";
        cannon = cannon || (tower["unitName"] == "Cannon3" && tower["level"].get<int>() == 3 &&
                            tower["pos"] == nlohmann::json({2.25, 0.0, 0.75}));
    }
    EXPECT_TRUE(cannon) << report["towers"].dump();
    EXPECT_EQ(report["towers"].size(), 10u);
    // The run stops in the frame of the one game-over announcement, raised
    // inside a physics step whose clock trails the frame's by less than a
    // frame (2.5/60 s under fast-forward).
    const nlohmann::json overs = GameOvers(report);
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]["value"], true);
    EXPECT_NEAR(overs[0]["t"].get<double>(), report["time"].get<double>(), 0.05);
}

// A stable hash of the report's bytes (64-bit FNV-1a), the same on every
// machine and build.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

TEST_F(SandboxBattle, TheSameScenarioGivesTheSameReport) {
    std::string errors;
    ASSERT_EQ(Run(kScenarios + "sandbox-win.json", errors), 0) << errors;
    std::ifstream first(Report());
    std::string firstText((std::istreambuf_iterator<char>(first)), {});
    ASSERT_EQ(Run(kScenarios + "sandbox-win.json", errors), 0) << errors;
    std::ifstream second(Report());
    std::string secondText((std::istreambuf_iterator<char>(second)), {});
    EXPECT_FALSE(firstText.empty());
    EXPECT_TRUE(firstText == secondText) << "the reports differ";

    // Pinned: any change to how the sample battle plays shows here. When a
    // change is meant, put the new value below and say why in the commit.
    constexpr std::uint64_t kSandboxWinReport = 0xca3a556ba940b0feull;
    EXPECT_EQ(Fnv1a(firstText), kSandboxWinReport)
        << "the report of sandbox-win.json changed: 0x" << std::hex << Fnv1a(firstText);
}

TEST_F(SandboxBattle, AnIdlePlayerLoses) {
    std::string errors;
    ASSERT_EQ(Run(kScenarios + "sandbox-idle.json", errors), 0) << errors;
    nlohmann::json report = ReadReport();
    EXPECT_EQ(report["result"], "lost");
    EXPECT_EQ(report["life"], 0);
    EXPECT_EQ(report["creeps"]["killed"], 0);
    EXPECT_EQ(report["creeps"]["reachedGoal"], 20);
    EXPECT_EQ(report["waves"]["total"], 8);
    EXPECT_LT(report["waves"]["cleared"].get<int>(), 8);
    EXPECT_TRUE(report["towers"].empty());
    const nlohmann::json overs = GameOvers(report);
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]["value"], false);
    EXPECT_NEAR(overs[0]["t"].get<double>(), report["time"].get<double>(), 0.02);
}

// The game-clock time of the first creep to reach the goal, or -1.
double FirstArrival(const nlohmann::json& report) {
    for (const auto& event : report["events"]) {
        if (event["event"] == "onCreepDestinationE") {
            return event["t"].get<double>();
        }
    }
    return -1;
}

// Towers across the walkable Field of the shipped scene send the creeps around
// them: every tower but the one that would close the last gap is accepted, and
// the first creep arrives measurably later than with the same waves and no
// towers. The maze is made of Slow towers, which hurt nothing, so the creeps
// arrive.
TEST_F(SandboxBattle, TowersOnTheFieldMazeTheCreeps) {
    std::string errors;
    ASSERT_EQ(Run(kScenarios + "sandbox-maze.json", errors), 0) << errors;
    const nlohmann::json mazed = ReadReport();
    const auto& actions = mazed["actions"];
    ASSERT_EQ(actions.size(), 12u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(actions[i]["status"], "Available") << actions[i].dump();
    }
    EXPECT_EQ(actions[10]["status"], "Blocked") << actions[10].dump();
    EXPECT_NE(actions[10]["message"], "") << actions[10].dump();
    EXPECT_EQ(mazed["towers"].size(), 10u);

    const std::string open = Write("open.json", R"({ "scene": "Sandbox", "seed": 3,
        "maxSeconds": 600, "actions": [ { "t": 1.0, "do": "spawn" } ] })");
    ASSERT_EQ(Run(open, errors), 0) << errors;
    const nlohmann::json straight = ReadReport();

    const double mazedArrival = FirstArrival(mazed);
    const double straightArrival = FirstArrival(straight);
    ASSERT_GT(straightArrival, 0);
    // Two columns of towers, each crossed at its far end, add well over the
    // platform's width to the walk (Runners move 2.6 units a second, less
    // while the towers chill them).
    EXPECT_GT(mazedArrival, straightArrival + 3.0)
        << "mazed " << mazedArrival << " s, straight " << straightArrival << " s";
}

TEST_F(SandboxBattle, RefusedActionsAreRecordedWithTheGamesMessage) {
    const std::string scenario = Write("refused.json", R"({
        "scene": "Sandbox", "maxSeconds": 3, "stopWhen": "never",
        "actions": [
          { "t": 0.1, "do": "build", "tower": "Beam1", "pos": [0.75, 0, -3.75] },
          { "t": 0.2, "do": "build", "tower": "GunJet1", "pos": [-30, 0, 30] },
          { "t": 0.3, "do": "sell", "pos": [0.75, 0, -2.25] },
          { "t": 0.4, "do": "upgrade", "pos": [0.75, 0, -2.25] },
          { "t": 0.5, "do": "build", "tower": 0, "pos": [0.75, 0, 2.25] },
          { "t": 0.6, "do": "build", "tower": 0, "pos": [0.75, 0, 2.25] },
          { "t": 0.7, "do": "build", "tower": "Cannon1", "pos": [3.75, 0, 3.75] },
          { "t": 99, "do": "spawn" }
        ] })");
    std::string errors;
    ASSERT_EQ(Run(scenario, errors), 0) << errors;
    nlohmann::json report = ReadReport();
    const auto& actions = report["actions"];
    ASSERT_EQ(actions.size(), 8u);
    // The Beam takes 110 of the 150 credits, the GunJet 20 more.
    EXPECT_EQ(actions[0]["message"], "");
    EXPECT_EQ(actions[0]["status"], "Available");
    EXPECT_EQ(actions[1]["message"], "Invalid build position");
    EXPECT_EQ(actions[1]["status"], "NoPlatform");
    EXPECT_EQ(actions[2]["message"], "No tower at this point");
    EXPECT_EQ(actions[3]["message"], "No tower at this point");
    EXPECT_EQ(actions[4]["message"], "");
    EXPECT_EQ(actions[4]["status"], "Available");
    // The tile is taken now.
    EXPECT_EQ(actions[5]["message"], "Invalid build position");
    EXPECT_EQ(actions[5]["status"], "NoPlatform");
    // 20 credits left do not pay for a Cannon.
    EXPECT_EQ(actions[6]["status"], "Available");
    EXPECT_EQ(actions[6]["message"], "Insufficient Resource");
    EXPECT_FALSE(actions[7].contains("ranAt"));
    EXPECT_EQ(report["result"], "unfinished");
    EXPECT_DOUBLE_EQ(report["time"].get<double>(), 3.0);
    EXPECT_EQ(report["resources"], nlohmann::json({20, 0}));
    ASSERT_EQ(report["towers"].size(), 2u);
    EXPECT_EQ(report["towers"][0]["unitName"], "Beam1");
    EXPECT_EQ(report["towers"][1]["unitName"], "GunJet1");
    EXPECT_EQ(report["towers"][1]["pos"], nlohmann::json({0.75, 0.0, 2.25}));
}

// A scene may be named by its file; this copy of the sample places towers
// by drag-and-drop, where a build goes through the drop's own path.
TEST_F(SandboxBattle, BuildsByDropInADragAndDropSceneGivenByFile) {
    std::ifstream in(RAMPART_SOURCE_ASSET_DIR "/scenes/Sandbox.json");
    std::string scene((std::istreambuf_iterator<char>(in)), {});
    const auto mode = scene.find("\"PointNBuild\"");
    ASSERT_NE(mode, std::string::npos);
    scene.replace(mode, 13, "\"DragNDrop\"");
    const std::string sceneFile = Write("DropSandbox.json", scene);
    const std::string scenario = Write("drop.json", R"({ "scene": ")" + sceneFile + R"(",
        "maxSeconds": 2, "stopWhen": "never",
        "actions": [ { "t": 0.1, "do": "build", "tower": "GunJet1", "pos": [0.75, 0, 2.25] },
                     { "t": 0.2, "do": "build", "tower": "GunJet1", "pos": [0.75, 0, 2.25] } ] })");
    std::string errors;
    ASSERT_EQ(Run(scenario, errors), 0) << errors;
    nlohmann::json report = ReadReport();
    EXPECT_EQ(report["actions"][0]["message"], "");
    EXPECT_EQ(report["actions"][1]["message"], "Invalid build position");
    ASSERT_EQ(report["towers"].size(), 1u);
    EXPECT_EQ(report["towers"][0]["pos"], nlohmann::json({0.75, 0.0, 2.25}));
}

// The game clock stands still while paused; the script's clock counts the
// paused frames, so a resume scripted after a pause still comes.
TEST_F(SandboxBattle, APausedGameIsResumedOnTheFrameClock) {
    const std::string scenario = Write("pause.json", R"({ "scene": "Sandbox",
        "maxSeconds": 3, "stopWhen": "never", "frameTime": 0.02,
        "actions": [ { "t": 1, "do": "pause" }, { "t": 2, "do": "resume" },
                     { "t": 2.5, "do": "fastForward", "on": true } ] })");
    std::string errors;
    ASSERT_EQ(Run(scenario, errors), 0) << errors;
    nlohmann::json report = ReadReport();
    const auto& actions = report["actions"];
    EXPECT_DOUBLE_EQ(actions[0]["ranAt"].get<double>(), 1.0);
    // Paused from 1 s to the resume a second of frames later.
    EXPECT_DOUBLE_EQ(actions[1]["ranAt"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(actions[2]["ranAt"].get<double>(), 1.5);
    // The run ends when game clock plus paused time reaches maxSeconds: at
    // 2 s of game clock, the last half second in frames of 2.5 x 0.02 s.
    EXPECT_EQ(report["frames"], 50 + 50 + 25 + 10);
    EXPECT_DOUBLE_EQ(report["time"].get<double>(), 2.0);
    EXPECT_EQ(report["result"], "unfinished");
}

TEST_F(SandboxBattle, ABadScenarioIsOneLineAndExitCodeTwo) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({ "scene": "Sandbox", "actions": [ { "t": 0, "do": "spawn" },
             { "t": 1, "do": "dance" } ] })",
         ": action 1: unknown \"do\" 'dance'"},
        {R"({ "scene": "Sandbox", "actions": [ { "t": 0, "do": "spawn" },
             { "t": 1, "do": "build", "tower": "Catapult", "pos": [0, 0, 0] } ] })",
         ": action 1: no tower named 'Catapult'"},
        {R"({ "scene": "Sandbox", "actions": [
             { "t": 1, "do": "build", "tower": 40, "pos": [0, 0, 0] } ] })",
         ": action 0: tower 40 is not in the build list"},
        {R"({ "scene": "No Such Level" })", "unknown scene 'No Such Level'"},
        {R"({ "scene": "Sandbox", )", "not valid JSON"},
        {R"({ "scene": "Sandbox", "maxSeconds": 1e400 })",
         "a number out of range at line 1, column 37"},
        {R"({ "scene": "Sandbox", "seed": 1, "seed": 2 })", "duplicate key \"seed\""},
        {R"({ "scene": "Sandbox", "actions": [ { "t": 1, "do": "spawn", "t": 2 } ] })",
         ": action 0: duplicate key \"t\""},
        {R"({ "scene": "Sandbox", "frameTime": 1e-9 })", "\"frameTime\" must be"},
        {R"({ "scene": "Sandbox", "frameTime": 0.001, "maxSeconds": 10001 })",
         "more than 10000000 frames"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = Write("bad" + std::to_string(n++) + ".json", c.text);
        std::string errors;
        EXPECT_EQ(Run(file, errors), 2) << c.text;
        EXPECT_EQ(errors.rfind("rampart: " + file, 0), 0u) << errors;
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_FALSE(std::filesystem::exists(Report()));
    }
}

// Files that are no scenario at all: each is one line naming the path, at
// once (the device would read without end, the pipe has no writer).
TEST_F(SandboxBattle, APathThatIsNoScenarioFileIsOneLineAndExitCodeTwo) {
    const std::string pipe = (folder_ / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* mentions;
    };
    const Case cases[] = {
        {folder_.string(), "is a folder, not a file"},
        {"/dev/zero", "is larger than 64 MiB"},
        {pipe, "not valid JSON at line 1, column 1"},
        {(folder_ / "absent.json").string(), "cannot open the file (no such file)"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(Run(c.path, errors), 2) << c.path;
        EXPECT_EQ(errors.rfind("rampart: " + c.path + ": ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
}

// Content that throws while the battle wakes leaves it half-built: the run
// stops with the fault (file, object path, component, callback) as its one
// line instead of playing on and failing later with a misleading message.
class ThrowsOnAwake : public engine::Behaviour {
    ENGINE_COMPONENT(ThrowsOnAwake)
  public:
    void Awake() override {
        throw std::length_error("cannot create std::vector larger than max_size()");
    }
};

TEST_F(SandboxBattle, ContentThatThrowsWhileWakingStopsTheRunNamingFileAndObject) {
    const std::string scene = Write("throwing.json", R"({ "name": "Throwing", "objects": [
        { "name": "Managers", "children": [
          { "name": "Build", "components": [ { "class": "ThrowsOnAwake" } ] } ] } ] })");
    const std::string scenario = Write(
        "s.json",
        R"({ "scene": ")" + scene +
            R"(", "actions": [ { "t": 1, "do": "build", "tower": "Gun", "pos": [0, 0, 0] } ] })");
    std::string errors;
    EXPECT_EQ(Run(scenario, errors), 2);
    EXPECT_EQ(errors, "rampart: " + scene +
                          ": Managers/Build (ThrowsOnAwake): exception in Awake: cannot create "
                          "std::vector larger than max_size()\n");
    EXPECT_FALSE(std::filesystem::exists(Report()));
}

}  // namespace

ENGINE_REGISTER_COMPONENT(ThrowsOnAwake)
