/*
 * Empties the static state that the battle code keeps between levels, in one run without
 * conditions. It belongs before the next level's managers set their handles, since a later call
 * would null the new ones as well.
 */
#include "battle/BattleProcessState.h"

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/NodeGenerator.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PathFinder.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/SubPath.h"
#include "battle/UnitTower.h"
#include "combat/AbilityManager.h"
#include "combat/DamageTable.h"
#include "combat/PerkManager.h"
#include "combat/TextOverlay.h"
#include "platform/physics/Physics.h"

namespace game {

void ResetBattleProcessState() {
    engine::Physics::Reset();
    Rampart::Reset();
    DamageTable::Reset();
    TextOverlay::onTextOverlayE.Clear();
    SubPath::onPathChangedE.Clear();
    BuildManager::OnbuildTower.Clear();
    UnitTower::ExitDragNDrop();
    ResourceManager::lastLevelValueList.clear();
    ResourceManager::initialValueList.clear();
    // With a null handle the static calls of BuildManager fall back to their defaults:
    // GetTowerCount gives 0 and GetTowerList an empty list, until Init sets the handle again.
    GameControl::instance = nullptr;
    ObjectPoolManager::instance = nullptr;
    ResourceManager::instance = nullptr;
    BuildManager::instance = nullptr;
    SpawnManager::instance = nullptr;
    IndicatorControl::instance = nullptr;
    PathFinder::instance = nullptr;
    NodeGenerator::instance = nullptr;
    PerkManager::instance = nullptr;
    AbilityManager::instance = nullptr;
}

}  // namespace game
