#pragma once

// Placement of towers: the level's buildable towers, the platforms, snapping a
// screen point to a tile, the placement check and the placing itself, in
// point-and-build and drag-and-drop modes, and the preview samples.

#include <functional>
#include <string>
#include <vector>

#include "battle/BuildInfo.h"
#include "platform/core/Event.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace game {

class PlatformTD;
class UnitTower;

enum class _BuildMode { PointNBuild = 0, DragNDrop = 1 };

using NewBuild = std::function<void()>;

class BuildManager : public engine::Behaviour {
    ENGINE_COMPONENT(BuildManager)
  public:
    static inline engine::Ref<BuildManager> instance;
    // Raised after every tower the player places.
    static inline ENGINE_NAMED_EVENT(NewBuild, OnbuildTower);

    _BuildMode buildMode = _BuildMode::PointNBuild;
    float gridSize = 1.5f;
    bool disableBuildWhenInPlay = false;
    bool autoAdjustTextureToGrid = true;
    std::vector<int> unavailableTowerIDList;

    // Run time.
    std::vector<engine::Ref<PlatformTD>> buildPlatforms;
    std::vector<engine::Ref<UnitTower>> towerList;
    std::vector<int> availableTowerIDList;
    int towerCount = 0;
    std::vector<engine::Ref<UnitTower>> sampleTowerList;
    int currentSampleID = -1;
    engine::LayerMask maskPlatform;
    engine::LayerMask maskAll;
    engine::LayerMask maskAllNoTower;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // Called by the battle control on its creation.
    void Init();

    static BuildManager* GetInstance() { return instance.get(); }
    static bool UseDragNDrop();
    static float GetGridSize();
    static int GetTowerCount();
    static std::vector<UnitTower*> GetTowerList();
    static int GetTowerListCount();
    static UnitTower* GetTowerScaffold(int ID);
    static void AddNewTower(UnitTower* newTower);

    static engine::Vector3 GetTilePos(PlatformTD* platform, const engine::Vector3& hitPos);
    static void SetTileIndicator(const engine::Vector3& screenPoint);
    // towerID -1 checks the tile for any tower.
    static BuildInfo CheckBuildPoint(const engine::Vector3& screenPoint, int towerID = -1);
    // Empty on success, else the refusal; bInfo may be null.
    static std::string BuildTower(int index, const BuildInfo* bInfo, int pointerID = -1);
    static std::string StartDragNDrop(int index, int pointerID = -1);
    static bool InDragNDrop();
    static void ExitDragNDrop() {}
    // Also called by the drag routine on release.
    static std::string _BuildTower(UnitTower* tower, const BuildInfo* bInfo);
    static void PreBuildTower(UnitTower* tower);

    static void ShowSampleTower(int index, const BuildInfo* bInfo);
    static void ClearSampleTower();
    static UnitTower* GetSampleTower(int index);
    static UnitTower* GetSampleTower(const UnitTower* tower);

  private:
    // One sample per entry of towerList, made for the entries that lack one.
    void MakeMissingSamples();
    UnitTower* MakeSample(UnitTower* tower);
    // The platform of a collider when it is one of buildPlatforms.
    PlatformTD* BuildPlatformOf(const engine::GameObject* object) const;
    bool HitBuildPlatform(const engine::Vector3& screenPoint, engine::Vector3& hitPoint,
                          PlatformTD*& platform) const;
};

}  // namespace game

ENGINE_ENUM(game::_BuildMode, {"PointNBuild", 0}, {"DragNDrop", 1})
