#pragma once

// The running battle: game state, the player's life, fast-forward and pause
// through the global time scale, the game-over decision and scene changes.
// Its creation also initialises the other battle managers in a fixed order.

#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class UnitTower;
class UnitCreep;

enum class _GameState { Play = 0, Pause = 1, Over = 2 };

class GameControl : public engine::Behaviour {
    ENGINE_COMPONENT(GameControl)
  public:
    // Before every other battle component, so that the managers are ready
    // when theirs run.
    static constexpr int executionOrder = -100;

    static inline engine::Ref<GameControl> instance;

    bool gameStarted = false;
    _GameState gameState = _GameState::Play;
    float ffSpeed = 2.5f;
    bool fastforward = false;
    bool playerWon = false;
    int levelID = 1;
    bool capLife = false;
    int playerLifeCap = 0;
    int playerLife = 10;
    bool enableLifeGen = false;
    float lifeRegenRate = 0.1f;
    float sellTowerRefundRatio = 0.5f;
    bool resetTargetAfterShoot = true;
    std::string nextScene;
    std::string mainMenu;
    float timeStep = 0.015f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    static void StartGame();
    static bool IsGameStarted();
    static _GameState GetGameState();
    static bool IsGameOver();
    static bool IsGamePlaying();
    static bool IsGamePaused();
    static bool HasPlayerWon();
    static int GetLevelID();
    static int GetPlayerLife();
    // -1 when life is not capped.
    static int GetPlayerLifeCap();
    static bool ResetTargetAfterShoot();
    static float GetSellTowerRefundRatio();

    static void FastForward(bool on);
    static void FastForwardOn() { FastForward(true); }
    static void FastForwardOff() { FastForward(false); }
    static bool IsFastForwardOn();
    static void PauseGame();
    static void ResumeGame();

    static void GainLife(int value);
    static void OnCreepReachDestination(UnitCreep* creep);
    static void GameOver(bool playerWon);

    static void Load(const std::string& sceneName);
    static void LoadNextScene();
    static void LoadMainMenu();
    static void RestartScene();

    // The tower under a screen point (towers' layer only), or nullptr.
    static UnitTower* Select(const engine::Vector3& screenPoint);
    static void SelectTower(UnitTower* tower);
    static void ClearSelectedTower() { SelectTower(nullptr); }
    static void TowerScanAngleChanged(UnitTower* tower);

  private:
    engine::Routine LifeRegenRoutine();
};

}  // namespace game

ENGINE_ENUM(game::_GameState, {"Play", 0}, {"Pause", 1}, {"Over", 2})
