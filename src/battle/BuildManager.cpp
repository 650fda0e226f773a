/*
 * Decides where towers may stand and puts them there. Init collects the buildable towers and the
 * platforms, and Start then makes a hidden sample of each tower. The static calls find the manager
 * through its instance handle and do nothing or give a default without one. A screen point is cast
 * onto a platform, snapped to a tile centre and judged by CheckBuildPoint, whose BuildInfo is then
 * handed to BuildTower. That either starts a drag of the sample or spends the cost and
 * instantiates the tower. Towers go by their index in towerList, which sampleTowerList shares.
 */
#include "battle/BuildManager.h"

#include <algorithm>
#include <string>

#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/UnitTower.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BuildManager)

namespace {

// A tower kind that yields resources may only go up once the waves have begun.
bool TooEarlyForResourceTower(const UnitTower& tower) {
    return tower.towerType == _TowerType::Resource && !SpawnManager::IsSpawningStarted();
}

// Where samples wait while they are dragged in from the interface.
const engine::Vector3 kOutOfSight(9999, 9999, 9999);

}  // namespace

void BuildManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("buildMode", buildMode);
    v.Field("gridSize", gridSize);
    v.Field("disableBuildWhenInPlay", disableBuildWhenInPlay);
    v.Field("autoAdjustTextureToGrid", autoAdjustTextureToGrid);
    v.Field("unavailableTowerIDList", unavailableTowerIDList);
}

void BuildManager::Init() {
    // The handle is set first because GetTowerList, called further down, reads the list through
    // it.
    instance = this;
    // GetTilePos divides by the grid size, so a serialized 0 becomes 0.25 here.
    gridSize = std::max(gridSize, 0.25f);

    towerList.clear();
    availableTowerIDList.clear();
    for (UnitTower* tower : Rampart::GetTowerDBList()) {
        // A tower is left out by its own flag or by its scaffoldID in this manager's list. Indices
        // in towerList therefore differ from those in the database: leaving out the second of
        // three towers puts the third at index 1.
        if (tower == nullptr || tower->disableInBuildManager ||
            std::find(unavailableTowerIDList.begin(), unavailableTowerIDList.end(),
                      tower->scaffoldID) != unavailableTowerIDList.end()) {
            continue;
        }
        towerList.emplace_back(tower);
        availableTowerIDList.push_back(tower->scaffoldID);
    }
    // Unlocked towers pass neither of the filters above, so a perk can bring in a tower that they
    // exclude.
    for (UnitTower* tower : PerkManager::GetUnlockedTowerList()) {
        if (tower != nullptr) {
            towerList.emplace_back(tower);
        }
    }

    // Both loops must have run by now, since each platform is initialised with the whole list,
    // unlocked towers included.
    const std::vector<UnitTower*> towers = GetTowerList();
    buildPlatforms.clear();
    for (PlatformTD* platform : engine::FindObjectsOfType<PlatformTD>()) {
        buildPlatforms.emplace_back(platform);
        platform->Init(gridSize, autoAdjustTextureToGrid, towers);
    }
}

void BuildManager::Start() {
    const int platform = Rampart::GetLayerPlatform();
    const int terrain = Rampart::GetLayerTerrain();
    maskPlatform = engine::LayerMask::Of({platform});
    // This mask and the next are used inverted in the sphere checks, so they name the layers to
    // overlook. With ~maskAll a tower or a creep on the tile counts as an obstacle; with
    // ~maskAllNoTower both are passed over and only things on further layers count.
    maskAll = engine::LayerMask::Of({platform, terrain});
    maskAllNoTower = engine::LayerMask::Of({platform, terrain, Rampart::GetLayerTower(),
                                            Rampart::GetLayerCreep(), Rampart::GetLayerCreepF(),
                                            Rampart::GetLayerShootObject()});
    // The samples are made from towerList, so Init has to have filled it before this.
    MakeMissingSamples();
}

// ============================================================ queries

bool BuildManager::UseDragNDrop() {
    // Every mode other than PointNBuild counts as dragging; without a manager the answer is false.
    return instance && instance->buildMode != _BuildMode::PointNBuild;
}

float BuildManager::GetGridSize() {
    return instance ? instance->gridSize : 0.0f;
}

int BuildManager::GetTowerCount() {
    return instance ? instance->towerCount : 0;
}

std::vector<UnitTower*> BuildManager::GetTowerList() {
    std::vector<UnitTower*> towers;
    if (BuildManager* manager = instance.get()) {
        for (const engine::Ref<UnitTower>& tower : manager->towerList) {
            // An empty reference is passed on as null rather than dropped, so that an index here
            // means the same tower as in towerList. Callers must expect null entries.
            towers.push_back(tower.get());
        }
    }
    return towers;
}

int BuildManager::GetTowerListCount() {
    return instance ? static_cast<int>(instance->towerList.size()) : 0;
}

UnitTower* BuildManager::GetTowerScaffold(int ID) {
    if (BuildManager* manager = instance.get()) {
        for (const engine::Ref<UnitTower>& tower : manager->towerList) {
            // The first tower with the ID wins should two share it.
            if (tower && tower->scaffoldID == ID) {
                return tower.get();
            }
        }
    }
    return nullptr;
}

bool BuildManager::InDragNDrop() {
    return UnitTower::InDragNDrop();
}

void BuildManager::AddNewTower(UnitTower* newTower) {
    BuildManager* manager = instance.get();
    if (manager == nullptr || newTower == nullptr) {
        return;
    }
    for (const engine::Ref<UnitTower>& tower : manager->towerList) {
        // Sameness is judged by pointer, so adding the same tower twice changes nothing, while a
        // different object with an equal scaffoldID is still added.
        if (tower.get() == newTower) {
            return;
        }
    }
    manager->towerList.emplace_back(newTower);
    manager->availableTowerIDList.push_back(newTower->scaffoldID);
    for (const engine::Ref<PlatformTD>& platform : manager->buildPlatforms) {
        if (platform) {
            // CheckBuildPoint consults the platform's own list, so without this the new tower
            // would be refused on platforms that already exist.
            platform->availableTowerIDList.push_back(newTower->scaffoldID);
        }
    }
    // The tower must be in towerList by now, as this makes samples for its new tail. Rampart is
    // told last, when the tower can already be shown and dragged.
    manager->MakeMissingSamples();
    Rampart::OnNewBuildableTower(newTower);
}

// ============================================================ tiles

engine::Vector3 BuildManager::GetTilePos(PlatformTD* platform, const engine::Vector3& hitPos) {
    if (platform == nullptr) {
        return hitPos;
    }
    const float g = GetGridSize();
    const engine::Transform* t = platform->transform();
    const float yaw = t->eulerAngles().y;
    // The hit point is brought into the platform's own frame, with its yaw undone, so that
    // rounding works along the platform's edges and not the world's axes.
    const engine::Vector3 v = engine::Quaternion::Euler(0, -yaw, 0) * (hitPos - t->position());
    // With an even tile count the platform's centre is a tile edge, so the
    // centres sit half a tile off it.
    const float ox = engine::Mathf::TruncateToInt(platform->size.x) % 2 == 0 ? g / 2 : 0;
    const float oz = engine::Mathf::TruncateToInt(platform->size.y) % 2 == 0 ? g / 2 : 0;
    // With g = 2 and a hit at v.x = 1.4, a platform 4 tiles wide has ox = 1: 2.4 / 2 rounds to 1,
    // and the centre is 1 * 2 - 1 = 1. At 5 tiles wide ox is 0: 0.7 rounds to 1, and the centre is
    // 2.
    const float ix = engine::Mathf::Round((v.x + ox) / g);
    const float iz = engine::Mathf::Round((v.z + oz) / g);
    // The local height is 0, so the centre lies on the platform's own plane whatever the height of
    // the hit.
    return t->position() + t->rotation() * engine::Vector3(ix * g - ox, 0, iz * g - oz);
}

PlatformTD* BuildManager::BuildPlatformOf(const engine::GameObject* object) const {
    if (object == nullptr) {
        return nullptr;
    }
    for (const engine::Ref<PlatformTD>& platform : buildPlatforms) {
        // The object itself must carry the platform; a hit on one of its children finds no match
        // here.
        if (platform && platform->gameObject() == object) {
            return platform.get();
        }
    }
    return nullptr;
}

bool BuildManager::HitBuildPlatform(const engine::Vector3& screenPoint, engine::Vector3& hitPoint,
                                    PlatformTD*& platform) const {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return false;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit,
                                  engine::Physics::Infinity, maskPlatform)) {
        return false;
    }
    // The ray can hit something on the platform layer that Init did not collect. Then platform
    // becomes null and the result is false although hitPoint was written, so callers may use both
    // only after true.
    platform = BuildPlatformOf(hit.gameObject());
    hitPoint = hit.point;
    return platform != nullptr;
}

void BuildManager::SetTileIndicator(const engine::Vector3& screenPoint) {
    BuildManager* manager = instance.get();
    if (manager == nullptr) {
        return;
    }
    engine::Vector3 hitPoint;
    PlatformTD* platform = nullptr;
    if (manager->HitBuildPlatform(screenPoint, hitPoint, platform)) {
        const engine::Vector3 pos = GetTilePos(platform, hitPoint);
        // The radius stays just under half a tile, so that a neighbour filling its own tile is not
        // touched: with a gridSize of 2 it is 0.9, and the neighbour begins at 1.
        if (!engine::Physics::CheckSphere(pos, 0.45f * manager->gridSize,
                                          ~manager->maskAllNoTower)) {
            IndicatorControl::SetIndicatorCursor(pos, platform->transform()->rotation());
            // The route preview only where a tower could go up now: the
            // cursor also shows over towers, so that they can be picked.
            const bool buildable =
                !platform->availableTowerIDList.empty() &&
                !engine::Physics::CheckSphere(pos, 0.45f * manager->gridSize, ~manager->maskAll) &&
                !(manager->disableBuildWhenInPlay && SpawnManager::GetActiveUnitCount() > 0);
            if (buildable) {
                IndicatorControl::HoverTile(platform, pos);
            } else {
                IndicatorControl::HoverNoTile();
            }
            return;
        }
    }
    // Reached when no platform is under the pointer or when the tile is obstructed; the cursor and
    // the route preview must go together.
    IndicatorControl::ClearIndicatorCursor();
    IndicatorControl::HoverNoTile();
}

BuildInfo BuildManager::CheckBuildPoint(const engine::Vector3& screenPoint, int towerID) {
    BuildInfo info;
    BuildManager* manager = instance.get();
    if (manager == nullptr) {
        info.status = _TileStatus::NoPlatform;
        return info;
    }
    // Asked before the raycast, so during play the answer is the same wherever the pointer is.
    // This return also leaves the build tile indicator as it was.
    if (manager->disableBuildWhenInPlay && SpawnManager::GetActiveUnitCount() > 0) {
        info.status = _TileStatus::NotInBuildPhase;
        return info;
    }

    engine::Vector3 hitPoint;
    PlatformTD* platform = nullptr;
    if (!manager->HitBuildPlatform(screenPoint, hitPoint, platform)) {
        info.status = _TileStatus::NoPlatform;
    } else {
        // Position and platform are filled in before the tile is judged, so a refusal on a
        // platform still tells which tile was meant.
        info.position = GetTilePos(platform, hitPoint);
        info.platform = platform;
        const std::vector<int>& allowed = platform->availableTowerIDList;
        // A negative towerID asks about the tile for any tower and skips this check.
        if (towerID >= 0 && std::find(allowed.begin(), allowed.end(), towerID) == allowed.end()) {
            info.status = _TileStatus::Unavailable;
        }
        if (info.status == _TileStatus::Available) {
            if (engine::Physics::CheckSphere(info.position, 0.45f * manager->gridSize,
                                             ~manager->maskAll)) {
                info.status = _TileStatus::NoPlatform;
            } else {
                // Only a walkable platform can have a route to cut. The list below is gathered
                // even for a blocked tile, because the mine rule further down chooses from it.
                if (platform->IsWalkable() && platform->CheckForBlock(info.position)) {
                    info.status = _TileStatus::Blocked;
                }
                // Turns the platform's IDs into indices in towerList, in the platform's order:
                // allowed IDs 7 and 3 against towers with IDs 3, 5, 7 give indices 2 and 0. An ID
                // without a tower adds nothing.
                for (int id : allowed) {
                    for (std::size_t i = 0; i < manager->towerList.size(); ++i) {
                        if (manager->towerList[i] && manager->towerList[i]->scaffoldID == id) {
                            info.availableTowerIDList.push_back(static_cast<int>(i));
                            break;
                        }
                    }
                }
            }
        }
        // Mines lie flat under the creeps' feet: they never cut a route.
        if (info.status == _TileStatus::Blocked) {
            // Without a given tower the list shrinks to the mines: if index 0 is a turret and 2 a
            // mine, 2 remains and the tile becomes Available. If no mine remains, the tile stays
            // Blocked with an empty list.
            if (towerID < 0) {
                std::erase_if(info.availableTowerIDList, [&](int index) {
                    const UnitTower* tower =
                        manager->towerList[static_cast<std::size_t>(index)].get();
                    return tower == nullptr || tower->towerType != _TowerType::Mine;
                });
                if (!info.availableTowerIDList.empty()) {
                    info.status = _TileStatus::Available;
                }
            } else if (const UnitTower* tower = GetTowerScaffold(towerID);
                       tower != nullptr && tower->towerType == _TowerType::Mine) {
                info.status = _TileStatus::Available;
            }
        }
    }

    // The tile indicator belongs to point-and-build mode; a drag leaves it alone.
    if (manager->buildMode == _BuildMode::PointNBuild) {
        if (info.status == _TileStatus::Available) {
            IndicatorControl::SetBuildTileIndicator(info);
        } else {
            IndicatorControl::ClearBuildTileIndicator();
        }
    }
    return info;
}

// ============================================================ placing

std::string BuildManager::BuildTower(int index, const BuildInfo* bInfo, int pointerID) {
    BuildManager* manager = instance.get();
    if (manager == nullptr) {
        return "Invalid build position";
    }
    // When dragging, the place is not known yet, so bInfo is ignored and only the index and
    // pointer matter.
    if (manager->buildMode != _BuildMode::PointNBuild) {
        return StartDragNDrop(index, pointerID);
    }
    // The preview goes before any check, so it disappears even when the build is then refused.
    ClearSampleTower();
    if (index < 0 || index >= static_cast<int>(manager->towerList.size())) {
        return "No such tower";
    }
    // An answer that lists the towers allowed on its tile holds for those
    // only: a tile relaxed for mines would otherwise take a turret that cuts
    // the creeps' last route.
    if (bInfo != nullptr && bInfo->status == _TileStatus::Available &&
        std::find(bInfo->availableTowerIDList.begin(), bInfo->availableTowerIDList.end(), index) ==
            bInfo->availableTowerIDList.end()) {
        return "Invalid build position";
    }
    // A null bInfo or one with another status gets this far on purpose: _BuildTower picks the
    // message for it.
    return _BuildTower(manager->towerList[static_cast<std::size_t>(index)].get(), bInfo);
}

std::string BuildManager::StartDragNDrop(int index, int pointerID) {
    UnitTower* sample = GetSampleTower(index);
    if (sample == nullptr) {
        engine::Debug::LogWarning("no sample tower for build index " + std::to_string(index));
        return "No such tower";
    }
    if (TooEarlyForResourceTower(*sample)) {
        return "Cant Build Tower before spawn start";
    }
    // A result of 0 or more means that the cost cannot be met, and it is appended to the message;
    // a negative one means there is enough.
    const int shortResource = ResourceManager::HasSufficientResource(sample->GetCost());
    if (shortResource >= 0) {
        return "Insufficient Resource   " + std::to_string(shortResource);
    }
    // Only a drag that really starts suppresses the hover cursor; a refused
    // one leaves it as it was.
    IndicatorControl::SetDragNDropPhase(true);
    // Moved before it is activated, so that it does not appear for a moment where it last stood.
    sample->transform()->SetPosition(kOutOfSight);
    sample->gameObject()->SetActive(true);
    sample->StartRoutine(sample->DragNDropRoutine(pointerID));
    return "";
}

std::string BuildManager::_BuildTower(UnitTower* tower, const BuildInfo* bInfo) {
    BuildManager* manager = instance.get();
    if (manager == nullptr || tower == nullptr) {
        return "Invalid build position";
    }
    if (bInfo == nullptr) {
        return manager->buildMode == _BuildMode::PointNBuild ? "Select a Build Point First"
                                                             : "Invalid build position";
    }
    if (bInfo->status != _TileStatus::Available) {
        return "Invalid build position";
    }
    if (TooEarlyForResourceTower(*tower)) {
        return "Cant Build Tower before spawn start";
    }
    UnitTower* sample = GetSampleTower(tower);
    if (sample == nullptr) {
        engine::Debug::LogWarning("no sample tower for '" + tower->unitName + "'");
        return "No such tower";
    }
    // From here to SpendResource is the last refusal. Nothing after the spending returns early, so
    // a refused build costs nothing; a new check belongs above it.
    std::vector<int> cost = sample->GetCost();
    if (ResourceManager::HasSufficientResource(cost) >= 0) {
        return "Insufficient Resource";
    }
    ResourceManager::SpendResource(cost);

    PlatformTD* platform = bInfo->platform.get();
    // A BuildInfo without a platform is still built, unrotated, and no platform is told of the
    // tower.
    const engine::Quaternion rotation =
        platform != nullptr ? platform->transform()->rotation() : engine::Quaternion::identity();
    // The copy is made from the listed tower and not from the sample, whose colliders have been
    // removed.
    UnitTower* built = engine::Instantiate(*tower, bInfo->position, rotation);
    // The raised count is also the number given to the tower: a count of 4 becomes 5, and the
    // tower gets 5. PreBuildTower draws from the same count, so the two never hand out the same
    // number while it only rises.
    manager->towerCount += 1;
    built->InitTower(manager->towerCount);
    built->Build(false);

    // The handlers run before platform->BuildTower is called, so they cannot count on the platform
    // having been told of this tower.
    OnbuildTower.Raise();
    if (platform != nullptr) {
        platform->BuildTower(bInfo->position, built);
    }
    IndicatorControl::ClearBuildTileIndicator();
    return "";
}

void BuildManager::PreBuildTower(UnitTower* tower) {
    BuildManager* manager = instance.get();
    if (manager == nullptr || tower == nullptr) {
        return;
    }
    engine::Transform* t = tower->transform();
    PlatformTD* platform = nullptr;
    // For a tower already standing in the scene: no cost is taken and no tile check made. The
    // first collider within one grid size that carries a platform decides, even if another is
    // nearer.
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(t->position(), manager->gridSize, manager->maskPlatform)) {
        if ((platform = collider->GetComponent<PlatformTD>()) != nullptr) {
            break;
        }
    }
    if (platform != nullptr) {
        // The tower is moved first, so that the platform is given the snapped position and not the
        // one it was placed at.
        t->SetPositionAndRotation(GetTilePos(platform, t->position()),
                                  platform->transform()->rotation());
        platform->BuildTower(t->position(), tower);
    } else {
        engine::Debug::Log("no platform found for pre-placed tower");
    }
    // Counted and initialised with or without a platform; without one it keeps its place and
    // rotation.
    manager->towerCount += 1;
    tower->InitTower(manager->towerCount);
}

// ============================================================ samples

void BuildManager::MakeMissingSamples() {
    // Only the tail is made: with 4 samples and 5 towers, just index 4. A sample that cannot be
    // made is stored as null to keep both lists in step, and it is not tried again. This relies on
    // towerList growing only at its end.
    for (std::size_t i = sampleTowerList.size(); i < towerList.size(); ++i) {
        sampleTowerList.emplace_back(towerList[i] ? MakeSample(towerList[i].get()) : nullptr);
    }
}

UnitTower* BuildManager::MakeSample(UnitTower* tower) {
    engine::GameObject* clone = engine::Instantiate(*tower->gameObject(), transform());
    UnitTower* sample = clone != nullptr ? clone->GetComponent<UnitTower>() : nullptr;
    if (sample == nullptr) {
        return nullptr;
    }
    // A preview must never be hit by a ray, a range query or a tile check.
    for (engine::Collider* collider : sample->GetComponentsInChildren<engine::Collider>(true)) {
        // Removed immediately, so that a query later in the same frame cannot find them either.
        engine::DestroyImmediate(collider);
    }
    sample->gameObject()->SetActive(false);
    sample->SetAsSampleTower(tower);
    return sample;
}

void BuildManager::ShowSampleTower(int index, const BuildInfo* bInfo) {
    BuildManager* manager = instance.get();
    // Asking for the sample already on show does nothing, not even move it; ClearSampleTower has
    // to come first to show it on another tile.
    if (manager == nullptr || bInfo == nullptr || index == manager->currentSampleID) {
        return;
    }
    UnitTower* sample = GetSampleTower(index);
    if (sample == nullptr) {
        return;
    }
    // The old sample is hidden while currentSampleID still names it, so the new index must be
    // stored after this call.
    ClearSampleTower();
    manager->currentSampleID = index;
    const PlatformTD* platform = bInfo->platform.get();
    sample->transform()->SetPositionAndRotation(
        bInfo->position,
        platform != nullptr ? platform->transform()->rotation() : engine::Quaternion::identity());
    GameControl::SelectTower(sample);
    sample->gameObject()->SetActive(true);
}

void BuildManager::ClearSampleTower() {
    BuildManager* manager = instance.get();
    if (manager == nullptr) {
        return;
    }
    // With nothing on show the index is -1, for which GetSampleTower gives null, so repeated calls
    // are harmless.
    if (UnitTower* shown = GetSampleTower(manager->currentSampleID)) {
        shown->gameObject()->SetActive(false);
    }
    manager->currentSampleID = -1;
}

UnitTower* BuildManager::GetSampleTower(int index) {
    BuildManager* manager = instance.get();
    // Covers both -1 for no sample and an index past the samples made so far. A valid index can
    // still give null if its sample could not be made.
    if (manager == nullptr || index < 0 ||
        index >= static_cast<int>(manager->sampleTowerList.size())) {
        return nullptr;
    }
    return manager->sampleTowerList[static_cast<std::size_t>(index)].get();
}

UnitTower* BuildManager::GetSampleTower(const UnitTower* tower) {
    BuildManager* manager = instance.get();
    if (manager == nullptr || tower == nullptr) {
        return nullptr;
    }
    for (const engine::Ref<UnitTower>& sample : manager->sampleTowerList) {
        // Compared by scaffoldID because the sample is a clone and never the same object as the
        // tower asked about.
        if (sample && sample->scaffoldID == tower->scaffoldID) {
            return sample.get();
        }
    }
    return nullptr;
}

}  // namespace game
