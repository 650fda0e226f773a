/*
 * Runs one battle's state behind static functions that reach it through the instance set in Awake;
 * without an instance the getters return fixed fallbacks. Awake starts the managers, then Start
 * registers the towers already in the scene and begins life regeneration. Life falls as creeps
 * arrive and rises through GainLife, and a creep that brings it to zero ends the battle through
 * GameOver. Fast-forward, pause and scene changes share the global time scale, so each sets it
 * outright instead of scaling the current value.
 */
#include "battle/GameControl.h"

#include "battle/BuildManager.h"
#include "battle/IndicatorControl.h"
#include "battle/NodeGenerator.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameControl)

void GameControl::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("gameStarted", gameStarted);
    v.Field("gameState", gameState);
    v.Field("ffSpeed", ffSpeed);
    v.Field("fastforward", fastforward);
    v.Field("playerWon", playerWon);
    v.Field("levelID", levelID);
    v.Field("capLife", capLife);
    v.Field("playerLifeCap", playerLifeCap);
    v.Field("playerLife", playerLife);
    v.Field("enableLifeGen", enableLifeGen);
    v.Field("lifeRegenRate", lifeRegenRate);
    v.Field("sellTowerRefundRatio", sellTowerRefundRatio);
    v.Field("resetTargetAfterShoot", resetTargetAfterShoot);
    v.Field("nextScene", nextScene);
    v.Field("mainMenu", mainMenu);
    v.Field("timeStep", timeStep);
}

void GameControl::Awake() {
    // The device keeps its screen on during a battle; a desktop has nothing to keep awake.
    engine::Time::SetFixedDeltaTime(timeStep);
    // Set ahead of the managers' start-up, so one that asks this class for a value gets this
    // battle's and not the fallback.
    instance = this;
    ObjectPoolManager::Init();
    // The grids themselves come from the platforms as they initialise; here the
    // scene's generator and path finder are only registered.
    NodeGenerator::Init();
    PathFinder::Init();
    for (PathTD* path : engine::FindObjectsOfType<PathTD>()) {
        path->Init();
    }
    Rampart::InitDB();
    // Then, when the scene has them, in this order: ResourceManager, PerkManager,
    // BuildManager, AbilityManager, FPSControl and IndicatorControl. The perk,
    // ability and first-person managers need no start-up call yet.
    if (ResourceManager* resources = engine::FindObjectOfType<ResourceManager>()) {
        resources->Init();
    }
    if (BuildManager* build = engine::FindObjectOfType<BuildManager>()) {
        build->Init();
    }
    // After the build manager, because this Init sizes its tile markers by
    // BuildManager::GetGridSize.
    if (IndicatorControl* indicators = engine::FindObjectOfType<IndicatorControl>()) {
        indicators->Init();
    }
    // The time scale is global, so a pause or fast-forward left from before would otherwise carry
    // into this battle.
    engine::Time::SetTimeScale(1);
}

void GameControl::Start() {
    // Towers placed in the scene by hand wait until Start, when Awake has already run the build
    // manager's Init.
    for (UnitTower* tower : engine::FindObjectsOfType<UnitTower>()) {
        BuildManager::PreBuildTower(tower);
    }
    engine::Physics::IgnoreLayerCollision(Rampart::GetLayerShootObject(),
                                          Rampart::GetLayerShootObject(), true);
    // Compared with GetPlayerLifeCap and not the bare field, because the perk modifier counts too.
    // With a total cap of 15, a starting life of 20 becomes 15.
    if (capLife && playerLife > GetPlayerLifeCap()) {
        playerLife = GetPlayerLifeCap();
    }
    if (enableLifeGen) {
        StartRoutine(LifeRegenRoutine());
    }
}

// Adds the rate and the perk modifier after each one-second wait and pays out whole points,
// carrying the fraction over. At 0.75 a second, the second tick reaches 1.5, gives 1 and keeps
// 0.5; the third reaches 1.25, gives 1 and keeps 0.25.
engine::Routine GameControl::LifeRegenRoutine() {
    float accumulated = 0;
    while (true) {
        co_await engine::WaitSeconds(1);
        accumulated += lifeRegenRate + PerkManager::GetLifeRegenModifier();
        // Whole points at once: counting them out one by one never ends at
        // an absurd rate.
        const int whole = accumulated >= 1 ? engine::Mathf::TruncateToInt(accumulated) : 0;
        accumulated -= static_cast<float>(whole);
        if (whole > 0) {
            GainLife(whole);
        }
    }
}

void GameControl::StartGame() {
    if (GameControl* control = instance.get()) {
        control->gameStarted = true;
    }
}
bool GameControl::IsGameStarted() {
    return instance && instance->gameStarted;
}
// Answers Play when there is no battle, whereas IsGamePlaying answers false; use the latter where
// a battle must exist.
_GameState GameControl::GetGameState() {
    return instance ? instance->gameState : _GameState::Play;
}
bool GameControl::IsGameOver() {
    return instance && instance->gameState == _GameState::Over;
}
bool GameControl::IsGamePlaying() {
    return instance && instance->gameState == _GameState::Play;
}
bool GameControl::IsGamePaused() {
    return instance && instance->gameState == _GameState::Pause;
}
bool GameControl::HasPlayerWon() {
    return instance && instance->playerWon;
}
int GameControl::GetLevelID() {
    return instance ? instance->levelID : 0;
}
int GameControl::GetPlayerLife() {
    return instance ? instance->playerLife : 0;
}
// The -1 also stands for a missing control, so check capLife before comparing against it, as Start
// and GainLife do; an unchecked std::min would drag life down to -1.
int GameControl::GetPlayerLifeCap() {
    GameControl* control = instance.get();
    if (control == nullptr || !control->capLife) {
        return -1;
    }
    return control->playerLifeCap + PerkManager::GetLifeCapModifier();
}
bool GameControl::ResetTargetAfterShoot() {
    return instance && instance->resetTargetAfterShoot;
}
float GameControl::GetSellTowerRefundRatio() {
    return instance ? instance->sellTowerRefundRatio : 0.0f;
}

// The speed is set, not multiplied, so repeated calls do not stack. Rampart::OnFastForward is
// called even when the flag does not change.
void GameControl::FastForward(bool on) {
    GameControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    engine::Time::SetTimeScale(on ? control->ffSpeed : 1.0f);
    control->fastforward = on;
    Rampart::OnFastForward(on);
}
bool GameControl::IsFastForwardOn() {
    return instance && instance->fastforward;
}

void GameControl::PauseGame() {
    // Must come before the scale is zeroed: turning fast-forward off sets the scale to 1 and would
    // undo the pause. It also means the battle resumes at normal speed.
    FastForward(false);
    if (GameControl* control = instance.get()) {
        control->gameState = _GameState::Pause;
        engine::Time::SetTimeScale(0);
    }
}

void GameControl::ResumeGame() {
    if (GameControl* control = instance.get()) {
        control->gameState = _GameState::Play;
        engine::Time::SetTimeScale(1);
    }
}

void GameControl::GainLife(int value) {
    GameControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    // Summed as double, so the addition cannot overflow an int before it is saturated. With life
    // 9, a cap of 10 and a value of 3, the sum 12 is then cut to 10.
    control->playerLife =
        engine::Mathf::SaturateToInt(static_cast<double>(control->playerLife) + value);
    if (control->capLife) {
        control->playerLife = std::min(control->playerLife, GetPlayerLifeCap());
    }
    // Listeners hear the amount asked for, not what the cap let through.
    Rampart::OnLife(value);
}

void GameControl::OnCreepReachDestination(UnitCreep* creep) {
    GameControl* control = instance.get();
    if (control == nullptr || creep == nullptr) {
        return;
    }
    // Life stops at 0 while listeners get the full cost: with 3 left and a lifeCost of 5,
    // playerLife becomes 0 and OnLife receives -5. Creeps arriving after that call GameOver again,
    // which ignores them.
    control->playerLife = std::max(
        0,
        engine::Mathf::SaturateToInt(static_cast<double>(control->playerLife) - creep->lifeCost));
    Rampart::OnLife(-creep->lifeCost);
    if (control->playerLife <= 0) {
        GameOver(false);
    }
}

// Only the first call decides the battle; the Over check stops later ones from changing the result
// or notifying twice. playerWon is stored before anyone is told, so HasPlayerWon already answers
// correctly. During ResourceManager::OnGameOver the state is not yet Over, but by
// Rampart::OnGameOver it is.
void GameControl::GameOver(bool won) {
    GameControl* control = instance.get();
    if (control == nullptr || control->gameState == _GameState::Over) {
        return;
    }
    control->playerWon = won;
    ResourceManager::OnGameOver(won);
    control->gameState = _GameState::Over;
    Rampart::OnGameOver(won);
}

// An empty name, which LoadNextScene and LoadMainMenu also pass when there is no control, only
// logs a warning and leaves the scene and time scale alone.
void GameControl::Load(const std::string& sceneName) {
    if (sceneName.empty()) {
        engine::Debug::LogWarning("Trying to load unspecificed scene");
        return;
    }
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene(sceneName);
}
void GameControl::LoadNextScene() {
    Load(instance ? instance->nextScene : std::string());
}
void GameControl::LoadMainMenu() {
    Load(instance ? instance->mainMenu : std::string());
}
void GameControl::RestartScene() {
    // First, so that a carrying level starts again from what it began with.
    ResourceManager::OnRestartLevel();
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

// The ray tests the towers' layer alone, so objects on other layers in front of a tower do not
// block the pick. Null without a main camera, on a miss, or when the hit object has no UnitTower.
UnitTower* GameControl::Select(const engine::Vector3& screenPoint) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return nullptr;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit,
                                  engine::Physics::Infinity,
                                  engine::LayerMask::Of({Rampart::GetLayerTower()}))) {
        return nullptr;
    }
    return hit.gameObject()->GetComponent<UnitTower>();
}

void GameControl::SelectTower(UnitTower* tower) {
    // The indicator control keeps the selection; this control keeps none.
    if (tower != nullptr) {
        IndicatorControl::ShowTowerRangeIndicator(tower);
    } else {
        IndicatorControl::ClearRangeIndicator();
    }
}

void GameControl::TowerScanAngleChanged(UnitTower* tower) {
    IndicatorControl::TowerScanAngleChanged(tower);
}

}  // namespace game
