#pragma once

// A scripted battle for the headless runner: which scene, the seed, the clock
// and the player's actions at game-clock times. Reading checks the file's
// shape and types; names that only the loaded scene can answer (tower names
// and indices) are checked by the run once the scene is loaded.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace game {

enum class ScenarioDo {
    Build,
    Upgrade,
    Sell,
    TargetPriority,
    ScanAngle,
    Spawn,
    FastForward,
    Pause,
    Resume,
    Select,
    Pointer,
    Tap,
    Key
};

// A "pointer" action given on the screen: what the pointer does.
enum class PointerPhase { Down, Move, Up };

// The word a scenario file uses for the action.
const char* ScenarioDoName(ScenarioDo what);

struct ScenarioAction {
    int index = 0;  // position in the file's action list
    double t = 0;   // game-clock seconds since the scene started
    ScenarioDo what = ScenarioDo::Spawn;
    // build: the tower, as an index into the build list or by unitName.
    int towerIndex = -1;
    std::string towerName;
    // build, upgrade, sell, targetPriority, scanAngle, select, pointer: a
    // world point.
    engine::Vector3 pos;
    int option = 0;   // upgrade
    int step = 1;     // targetPriority
    int angle = 0;    // scanAngle, degrees
    bool on = false;  // fastForward
    // tap, and pointer given with "screen": a point of the virtual screen in
    // pixels, origin at the top-left (as a level designer reads a picture).
    bool onScreen = false;
    engine::Vector2 screen{0.0f, 0.0f};
    PointerPhase phase = PointerPhase::Down;        // pointer on the screen
    int fingerId = -1;                              // pointer on the screen: -1 the mouse
    engine::KeyCode key = engine::KeyCode::Escape;  // key
};

// The shortest frame a scenario may ask for, and the most frames one run may
// take (maxSeconds / frameTime): 10 million frames is about 46 game hours at
// 1/60 s, and some minutes of machine time.
constexpr double kShortestScenarioFrame = 1.0 / 1000.0;
constexpr long long kMaxScenarioFrames = 10'000'000;

struct Scenario {
    std::string file;  // where it was read from, for messages
    std::string scene;
    unsigned long long seed = 1;
    double frameTime = 1.0 / 60.0;
    double maxSeconds = 3600;
    bool stopAtGameOver = true;  // "stopWhen": "gameOver" (else "never")
    std::array<int, 2> screen{1280, 720};
    // "touch": the battle interface runs in touch mode for this run, as with
    // the program's touch option (first taps arm, second taps act).
    bool touch = false;
    // "coins": the Gear the run's player holds at the start. A run keeps its
    // player's data in memory of its own, so a purchase on the upgrade
    // screen spends these and nothing of the real player's.
    int coins = 0;
    std::vector<ScenarioAction> actions;
};

// Reads and checks a scenario file. The error's message is one line naming
// the file, the action index where there is one, and the problem.
engine::Result<Scenario> ReadScenarioFile(const std::string& path);
// The same for a text already in memory; `file` names it in messages.
engine::Result<Scenario> ParseScenario(const std::string& text, const std::string& file);

}  // namespace game
