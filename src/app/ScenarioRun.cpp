#include "app/ScenarioRun.h"

#include "app/InterfaceReport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>

#include "battle/BattleProcessState.h"
#include "battle/BuildInfo.h"
#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/Rsc.h"
#include "battle/SpawnManager.h"
#include "battle/UnitTower.h"
#include "platform/core/Random.h"
#include "platform/core/TextFile.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/Scene.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SettingsStore.h"
#include "shell/AudioManager.h"
#include "ui/UIMainControl.h"

namespace game {

namespace {

// Clock comparisons allow for the sum of many frame times in floating point.
constexpr double kClockSlack = 1e-9;

// The status as content and reports spell it.
std::string TileStatusName(_TileStatus status) {
    const char* name = engine::EnumTraits<_TileStatus>::Info().NameOf(static_cast<int>(status));
    return name != nullptr ? name : "?";
}

// The build list index a build action names, or -1 with the problem.
int ResolveTower(const ScenarioAction& action, const std::vector<UnitTower*>& towers,
                 std::string& problem) {
    if (action.towerName.empty()) {
        if (action.towerIndex < static_cast<int>(towers.size())) {
            return action.towerIndex;
        }
        problem = "tower " + std::to_string(action.towerIndex) + " is not in the build list (" +
                  std::to_string(towers.size()) + " towers)";
        return -1;
    }
    for (std::size_t i = 0; i < towers.size(); ++i) {
        if (towers[i] != nullptr && towers[i]->unitName == action.towerName) {
            return static_cast<int>(i);
        }
    }
    problem = "no tower named '" + action.towerName + "' in the build list";
    return -1;
}

// The player's actions, each through the operation a tap or button reaches.
class ActionPlayer {
  public:
    explicit ActionPlayer(std::vector<int> towerIndex) : towerIndex_(std::move(towerIndex)) {}

    void Play(const ScenarioAction& action, ReportAction& record) {
        switch (action.what) {
            case ScenarioDo::Build:
                record.message = Build(action, towerIndex_[action.index], record.status);
                break;
            case ScenarioDo::Upgrade:
            case ScenarioDo::Sell:
            case ScenarioDo::TargetPriority:
            case ScenarioDo::ScanAngle:
            case ScenarioDo::Select:
                record.message = OnTower(action);
                break;
            case ScenarioDo::Pointer:
                record.message = action.onScreen ? ScreenPointer(action) : MovePointer(action);
                break;
            case ScenarioDo::Tap:
                record.message = Tap(action);
                break;
            case ScenarioDo::Key:
                // Pressed now, released a frame later: the input applies one
                // change of a key per frame, so the press is seen first.
                engine::InputFeed::PressKey(action.key);
                engine::InputFeed::ReleaseKey(action.key);
                break;
            case ScenarioDo::Spawn:
                if (SpawnManager::instance == nullptr) {
                    record.message = "No spawner in the scene";
                } else {
                    SpawnManager::Spawn();
                }
                break;
            case ScenarioDo::FastForward:
            case ScenarioDo::Pause:
            case ScenarioDo::Resume:
                record.message = Clock(action);
                break;
        }
    }

  private:
    // The screen point of a world point, seen by the main camera.
    static bool ScreenPoint(const engine::Vector3& pos, engine::Vector3& out) {
        engine::Camera* camera = engine::Camera::main();
        if (camera == nullptr) {
            return false;
        }
        out = camera->WorldToScreenPoint(pos);
        return true;
    }

    static std::string Build(const ScenarioAction& action, int index, std::string& status) {
        engine::Vector3 point;
        if (!ScreenPoint(action.pos, point)) {
            return "No main camera in the scene";
        }
        UnitTower* tower = BuildManager::GetTowerList()[index];
        // The check for this very tower, so that a platform's own list and
        // the mine exception answer as they would for the chosen button.
        BuildInfo info = BuildManager::CheckBuildPoint(point, tower->scaffoldID);
        status = TileStatusName(info.status);
        if (BuildManager::UseDragNDrop()) {
            // A drop hands the template and the answer under the pointer.
            return BuildManager::_BuildTower(tower, &info);
        }
        return BuildManager::BuildTower(index, &info);
    }

    static std::string OnTower(const ScenarioAction& action) {
        engine::Vector3 point;
        if (!ScreenPoint(action.pos, point)) {
            return "No main camera in the scene";
        }
        UnitTower* tower = GameControl::Select(point);
        if (tower == nullptr) {
            return "No tower at this point";
        }
        switch (action.what) {
            case ScenarioDo::Upgrade:
                return tower->Upgrade(action.option);
            case ScenarioDo::Sell:
                if (!tower->canBeSold) {
                    return "This tower cannot be sold";
                }
                tower->Sell();
                return {};
            case ScenarioDo::TargetPriority:
                tower->IterateTargetPriority(action.step);
                return {};
            case ScenarioDo::ScanAngle:
                tower->ChangeScanAngle(action.angle);
                return {};
            case ScenarioDo::Select:
                // As a tap on a tower: its range and the selection marker show.
                GameControl::SelectTower(tower);
                return {};
            default:
                return {};
        }
    }

    // The mouse moves through the input feed, as the window reports it, so the
    // next frame's hover marker follows it as it follows a player's pointer.
    static std::string MovePointer(const ScenarioAction& action) {
        engine::Vector3 point;
        if (!ScreenPoint(action.pos, point)) {
            return "No main camera in the scene";
        }
        if (point.z <= 0 || point.x < 0 || point.y < 0 ||
            point.x > static_cast<float>(engine::Screen::width()) ||
            point.y > static_cast<float>(engine::Screen::height())) {
            return "This point is not on the screen";
        }
        engine::InputFeed::MoveMouse(engine::Vector2(point.x, point.y));
        return {};
    }

    // A screen point of the scenario (origin top-left) as the input takes it
    // (origin bottom-left); false off the virtual screen.
    static bool InputPoint(const engine::Vector2& screen, engine::Vector2& out) {
        const auto width = static_cast<float>(engine::Screen::width());
        const auto height = static_cast<float>(engine::Screen::height());
        if (screen.x > width || screen.y > height) {
            return false;
        }
        out = engine::Vector2(screen.x, height - screen.y);
        return true;
    }

    // A press and release of the primary pointer. The input applies one
    // change of a button per frame, so the press comes in the next frame and
    // the release in the one after: the interface's pointer events and the
    // battlefield's "went down this frame" check both see the press, and the
    // interface's click comes with the release.
    std::string Tap(const ScenarioAction& action) {
        engine::Vector2 point;
        if (!InputPoint(action.screen, point)) {
            return "This point is not on the screen";
        }
        if (mouseDown_) {
            return "The mouse button is held by a pointer action";
        }
        engine::InputFeed::MoveMouse(point);
        engine::InputFeed::PressMouse(0);
        engine::InputFeed::ReleaseMouse(0);
        return {};
    }

    // One step of a drag or a touch: the mouse without an id, else the
    // finger with that id. What a press, move or release cannot mean (a
    // finger that is not down moving) is refused rather than dropped.
    std::string ScreenPointer(const ScenarioAction& action) {
        engine::Vector2 point;
        if (!InputPoint(action.screen, point)) {
            return "This point is not on the screen";
        }
        if (action.fingerId < 0) {
            return MousePointer(action.phase, point);
        }
        const int id = action.fingerId;
        auto finger = fingers_.find(id);
        const bool down = finger != fingers_.end();
        const std::string name = "Finger " + std::to_string(id);
        switch (action.phase) {
            case PointerPhase::Down:
                if (down) {
                    return name + " is already down";
                }
                engine::InputFeed::TouchDown(id, point);
                fingers_[id] = point;
                return {};
            case PointerPhase::Move:
                if (!down) {
                    return name + " is not down";
                }
                engine::InputFeed::TouchMove(id, point);
                finger->second = point;
                return {};
            case PointerPhase::Up:
                if (!down) {
                    return name + " is not down";
                }
                // A release carries no place of its own: a finger lifted
                // elsewhere moves there first (a frame earlier).
                if (finger->second != point) {
                    engine::InputFeed::TouchMove(id, point);
                }
                engine::InputFeed::TouchUp(id);
                fingers_.erase(finger);
                return {};
        }
        return {};
    }

    std::string MousePointer(PointerPhase phase, const engine::Vector2& point) {
        switch (phase) {
            case PointerPhase::Down:
                if (mouseDown_) {
                    return "The mouse button is already down";
                }
                engine::InputFeed::MoveMouse(point);
                engine::InputFeed::PressMouse(0);
                mouseDown_ = true;
                return {};
            case PointerPhase::Move:
                engine::InputFeed::MoveMouse(point);
                return {};
            case PointerPhase::Up:
                if (!mouseDown_) {
                    return "The mouse button is not down";
                }
                engine::InputFeed::MoveMouse(point);
                engine::InputFeed::ReleaseMouse(0);
                mouseDown_ = false;
                return {};
        }
        return {};
    }

    static std::string Clock(const ScenarioAction& action) {
        if (GameControl::instance == nullptr) {
            return "No battle control in the scene";
        }
        if (action.what == ScenarioDo::FastForward) {
            GameControl::FastForward(action.on);
        } else if (action.what == ScenarioDo::Pause) {
            GameControl::PauseGame();
        } else {
            GameControl::ResumeGame();
        }
        return {};
    }

    // Per action (by index): its build list index, for build actions.
    std::vector<int> towerIndex_;
    // What the script's pointer actions hold down: the mouse button, and
    // each finger with the place it was last fed.
    bool mouseDown_ = false;
    std::map<int, engine::Vector2> fingers_;
};

void FillReport(const Scenario& scenario, const EventRecorder& recorder, double startTime,
                BattleReport& report) {
    report.scene = scenario.scene;
    report.seed = scenario.seed;
    if (GameControl::IsGameOver()) {
        report.result = GameControl::HasPlayerWon() ? "won" : "lost";
    }
    report.time = engine::Time::timeAsDouble() - startTime;
    report.life = GameControl::GetPlayerLife();
    report.lifeCap = GameControl::GetPlayerLifeCap();
    for (const Rsc& rsc : ResourceManager::GetResourceList()) {
        report.resources.push_back(rsc.value);
    }
    report.wavesTotal = SpawnManager::GetTotalWaveCount();
    // The wave now running, 1-based; 0 before the first. The spawner's
    // counter steps one past the list when a finished list is asked for more.
    report.wavesCurrent = std::max(0, SpawnManager::GetCurrentWaveID() + 1);
    if (report.wavesTotal >= 0 && SpawnManager::instance != nullptr) {
        report.wavesCurrent = std::min(report.wavesCurrent, report.wavesTotal);
    }
    if (SpawnManager::instance == nullptr) {
        report.wavesCurrent = 0;
    }
    report.wavesCleared = SpawnManager::GetWaveClearedCount();
    // No hub event announces a new creep; the spawner counts every one,
    // those released by dying creeps included.
    report.creepsSpawned = SpawnManager::GetTotalSpawnCount();
    report.creepsKilled = recorder.creepsKilled();
    report.creepsReachedGoal = recorder.creepsReachedGoal();
    for (UnitTower* tower : engine::FindObjectsOfType<UnitTower>()) {
        if (tower->IsSampleTower() || tower->destroyed) {
            continue;
        }
        report.towers.push_back(ReportTower{tower->unitName, tower->scaffoldID, tower->instanceID,
                                            tower->transform()->position(), tower->GetLevel(),
                                            tower->GetValue()});
    }
    std::stable_sort(
        report.towers.begin(), report.towers.end(),
        [](const ReportTower& a, const ReportTower& b) { return a.instanceID < b.instanceID; });
    report.events = recorder.events();
    report.ui = ReadInterface();
}

// Content that threw while the battle ran (an exception in a callback or a
// routine) ends the run with the first such fault as its one line.
bool StoppedByContent(ScenarioOutcome& outcome) {
    const engine::ContentFault* fault = engine::ContentFaults::First();
    if (fault == nullptr) {
        return false;
    }
    outcome.exitCode = 2;
    outcome.error = fault->ToString();
    return true;
}

// The program's touch mode, forced on for one run when its scenario asks for
// it and back as it was afterwards. The interface reads it as the scene
// wakes, so the loaded scene keeps the run's mode.
class TouchModeForRun {
  public:
    explicit TouchModeForRun(bool touch) : saved_(UIMainControl::forceTouchMode) {
        UIMainControl::forceTouchMode = saved_ || touch;
    }
    ~TouchModeForRun() { UIMainControl::forceTouchMode = saved_; }
    TouchModeForRun(const TouchModeForRun&) = delete;
    TouchModeForRun& operator=(const TouchModeForRun&) = delete;

  private:
    bool saved_;
};

}  // namespace

void ResetBattleProcess() {
    engine::Engine::Reset();
    ResetBattleProcessState();
    // The sound outlives scenes too; its handle must not find a new object.
    AudioManager::ResetProcessState();
}

ScenarioOutcome PlayScenario(const Scenario& scenario, const std::function<void()>& lastFrame) {
    ScenarioOutcome outcome;
    ResetBattleProcess();
    // The battle's interface reads settings (its scale) and the shell's
    // screens the save and currency stores: a scripted run plays on fresh
    // player data in memory and leaves the player's database alone.
    engine::SettingsStore::Reset();
    // Should even that fail, the run goes on without storage, as it says.
    static_cast<void>(engine::PlayerDatabase::OpenInMemory());
    if (scenario.coins > 0) {
        // Without storage the balance stays 0 and the store says why.
        static_cast<void>(
            engine::CurrencyStore::SetBalance(engine::CurrencyStore::kCoins, scenario.coins));
    }
    const TouchModeForRun touchMode(scenario.touch);
    engine::Random::InitState(scenario.seed);
    engine::Screen::SetSize(scenario.screen[0], scenario.screen[1]);

    if (engine::SceneManager::ResolveSceneFile(scenario.scene).empty()) {
        outcome.exitCode = 2;
        outcome.error = scenario.file + ": unknown scene '" + scenario.scene +
                        "' (neither a name in the scene index nor a scene file)";
        return outcome;
    }
    const double startTime = engine::Time::timeAsDouble();
    // Listening from before the load catches what the managers announce
    // while they start.
    EventRecorder recorder(startTime);
    auto loaded = engine::SceneManager::LoadSceneNow(scenario.scene);
    if (!loaded.ok()) {
        outcome.exitCode = 1;
        outcome.error = scenario.file + ": the scene does not load: " + loaded.error().ToString();
        return outcome;
    }
    // A battle whose content failed while it woke is half-built: anything
    // said about it afterwards would mislead.
    if (StoppedByContent(outcome)) {
        return outcome;
    }

    // Tower names and indices can only be checked against the loaded build list.
    const std::vector<UnitTower*> towers = BuildManager::GetTowerList();
    std::vector<int> towerIndex(scenario.actions.size(), -1);
    for (const ScenarioAction& action : scenario.actions) {
        if (action.what != ScenarioDo::Build) {
            continue;
        }
        std::string problem;
        towerIndex[action.index] = ResolveTower(action, towers, problem);
        if (towerIndex[action.index] < 0) {
            outcome.exitCode = 2;
            outcome.error =
                scenario.file + ": action " + std::to_string(action.index) + ": " + problem;
            return outcome;
        }
    }

    BattleReport& report = outcome.report;
    for (const ScenarioAction& action : scenario.actions) {
        report.actions.push_back(ReportAction{action.index, action.t, ScenarioDoName(action.what),
                                              false, 0, "Not run: the battle ended before its time",
                                              ""});
    }
    ActionPlayer player(std::move(towerIndex));
    // The actions' clock is the game clock, except that frames spent paused
    // count at the frame time: a paused game's clock stands still, and a
    // script must still be able to resume it.
    double pausedSeconds = 0;
    auto scriptClock = [&]() { return engine::Time::timeAsDouble() - startTime + pausedSeconds; };
    std::size_t next = 0;
    long long frames = 0;
    while (scriptClock() + kClockSlack < scenario.maxSeconds) {
        // A time scale set near 0 by content could stretch a run without
        // end; the reader bounded maxSeconds / frameTime by the same cap.
        if (frames >= kMaxScenarioFrames) {
            outcome.exitCode = 2;
            outcome.error = scenario.file + ": stopped after " + std::to_string(frames) +
                            " frames at game time " + std::to_string(scriptClock()) +
                            " s: the game clock runs too slowly to reach \"maxSeconds\"";
            return outcome;
        }
        const bool paused = engine::Time::timeScale() == 0;
        engine::Engine::Step(scenario.frameTime);
        ++frames;
        if (StoppedByContent(outcome)) {
            return outcome;
        }
        if (paused) {
            pausedSeconds += scenario.frameTime;
        }
        while (next < scenario.actions.size() &&
               scenario.actions[next].t <= scriptClock() + kClockSlack) {
            ReportAction& record = report.actions[next];
            record.ran = true;
            record.ranAt = engine::Time::timeAsDouble() - startTime;
            record.message.clear();
            player.Play(scenario.actions[next], record);
            ++next;
            if (StoppedByContent(outcome)) {
                return outcome;
            }
        }
        if (scenario.stopAtGameOver && GameControl::IsGameOver()) {
            break;
        }
    }
    if (lastFrame) {
        lastFrame();
        if (StoppedByContent(outcome)) {
            return outcome;
        }
    }
    report.frames = frames;
    recorder.Stop();
    FillReport(scenario, recorder, startTime, report);
    return outcome;
}

int RunScenario(const std::string& scenarioPath, const std::string& reportPath, std::ostream& out,
                std::ostream& err) {
    auto scenario = ReadScenarioFile(scenarioPath);
    if (!scenario.ok()) {
        err << "rampart: " << engine::TextFile::OneLine(scenario.error().ToString()) << "\n";
        return 2;
    }
    ScenarioOutcome outcome = PlayScenario(scenario.value());
    if (outcome.exitCode != 0) {
        err << "rampart: " << engine::TextFile::OneLine(outcome.error) << "\n";
        ResetBattleProcess();
        return outcome.exitCode;
    }
    const std::string text = outcome.report.ToJson();
    ResetBattleProcess();
    if (reportPath.empty()) {
        out << text;
        return 0;
    }
    return WriteReportFile(text, reportPath, err);
}

int WriteReportFile(const std::string& text, const std::string& reportPath, std::ostream& err) {
    std::ofstream file(reportPath, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        err << "rampart: " << reportPath << ": the report could not be written\n";
        return 1;
    }
    return 0;
}

}  // namespace game
