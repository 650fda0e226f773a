/*
 * Exercises tower placement in a running battle: which tile a screen point falls on, whether a
 * tower may stand there, and what building, dragging, previewing or selling then does to the
 * purse, the walkable nodes and the creeps' route. Each test sets up its platforms and tower
 * templates first and then calls Battle, because start-up collects the towers and lays out the
 * tiles. From there data mostly flows through a BuildInfo: Check produces one for a ground point,
 * and BuildTower or ShowSampleTower consumes it. BuildManager keeps state between calls, such as
 * the detour prepared by the last check and the sample on show, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/PlacementFixture.h"
#include "platform/core/Debug.h"

using engine::Vector3;
using game::_BuildMode;
using game::_TileStatus;
using game::_TowerType;
using game::BuildInfo;
using game::BuildManager;
using game::PlatformTD;
using game::SubPath;
using game::UnitTower;

namespace {

// Adds shorthands to the placement fixture. Two kinds of number name a tower here: Check and
// GetTowerScaffold take a tower's ID, while BuildInfo's list and GetSampleTower use its position
// in the tower list. The two differ as soon as the IDs have gaps, as with a gun of ID 0 and a mine
// of ID 3 at position 1.
class BuildManagerTest : public placementtest::PlacementFixture {
  protected:
    // Compares each axis within 1e-4, since snapping on turned platforms goes through float
    // rotation and need not land on the exact value.
    static void ExpectNear(const Vector3& actual, const Vector3& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
    // Uses the node's ID as its index in the platform's graph. The pointer leads into that array,
    // so it holds only while the graph isn't rebuilt, and the platform must already have a graph.
    static game::NodeTD* NodeAt(PlatformTD* platform, int id) {
        return &(*platform->nodeGraph)[static_cast<std::size_t>(id)];
    }
    // With the default of -1 the check asks about no tower in particular and the answer lists
    // which ones would fit; with an ID it answers for that tower alone.
    BuildInfo Check(float x, float z, int towerID = -1) const {
        return BuildManager::CheckBuildPoint(Screen(x, z), towerID);
    }
};

// Two separate ways of leaving a tower out are covered: the template's own flag (Hidden) and the
// manager's list of barred IDs (Banned, ID 2).
TEST_F(BuildManagerTest, StartUpTakesTheLevelsTowersAndLaysOutEveryPlatform) {
    UnitTower* gun = Template("Gun", 0);
    UnitTower* hidden = Template("Hidden", 1);
    hidden->disableInBuildManager = true;
    UnitTower* banned = Template("Banned", 2);
    UnitTower* mine = Template("Mine", 3, _TowerType::Mine);
    PlatformTD* a = Platform("A", {0, 0, 0}, {3, 1, 3});
    PlatformTD* b = Platform("B", {0, 0, 10}, {3, 1, 3});
    BuildManager* manager = Battle({gun, hidden, banned, mine}, [](BuildManager& m) {
        m.unavailableTowerIDList = {2};
        m.gridSize = 0.1f;
    });

    // The 0.1 set above comes back as 0.25, so a smaller grid size is raised before the platforms
    // are laid out.
    EXPECT_FLOAT_EQ(BuildManager::GetGridSize(), 0.25f);
    EXPECT_EQ(BuildManager::GetTowerList(), (std::vector<UnitTower*>{gun, mine}));
    EXPECT_EQ(manager->availableTowerIDList, (std::vector<int>{0, 3}));
    EXPECT_EQ(BuildManager::GetTowerListCount(), 2);
    // The lookup goes by ID: 3 finds the mine although it sits at position 1, and the barred 2
    // finds nothing although its template exists.
    EXPECT_EQ(BuildManager::GetTowerScaffold(3), mine);
    EXPECT_EQ(BuildManager::GetTowerScaffold(2), nullptr);
    ASSERT_EQ(manager->buildPlatforms.size(), 2u);
    EXPECT_EQ(manager->buildPlatforms[0].get(), a);
    EXPECT_EQ(manager->buildPlatforms[1].get(), b);
    // Laid out at the raised grid size: 3 / 0.25 tiles a side.
    EXPECT_EQ(b->size, engine::Vector2(12, 12));
    EXPECT_EQ(b->availableTowerIDList, (std::vector<int>{0, 3}));
    EXPECT_FALSE(BuildManager::UseDragNDrop());

    // Without a manager every query answers its neutral value.
    BuildManager::instance = nullptr;
    EXPECT_TRUE(BuildManager::GetTowerList().empty());
    EXPECT_EQ(BuildManager::GetTowerListCount(), 0);
    EXPECT_EQ(BuildManager::GetTowerCount(), 0);
    EXPECT_FLOAT_EQ(BuildManager::GetGridSize(), 0);
    EXPECT_EQ(BuildManager::GetTowerScaffold(0), nullptr);
    EXPECT_EQ(BuildManager::GetSampleTower(0), nullptr);
    // Platform A lies under this point, so the answer comes from the absent manager and not from a
    // miss.
    EXPECT_EQ(Check(0, 0).status, _TileStatus::NoPlatform);
}

// Tiles are 1.5 wide here, so a side of 4.5 holds three and a side of 6 holds four. With an odd
// count a tile centre falls on the platform's centre; with an even count the nearest centres lie
// 0.75 to either side.
TEST_F(BuildManagerTest, TileCentresFitOddAndEvenPlatformsAndHalvesGoToEven) {
    PlatformTD* odd = Platform("Odd", {10, 0, 0}, {4.5f, 1, 4.5f});
    PlatformTD* even = Platform("Even", {0, 0, 0}, {6, 1, 6});
    PlatformTD* turned = Platform("Turned", {0, 0, 20}, {6, 1, 4.5f}, 90);
    Battle({Template("Gun", 0)});
    struct Case {
        PlatformTD* platform;
        Vector3 hit;
        Vector3 centre;
    };
    // The half-way cases depend on where counting starts. For the even platform the results fit
    // centres at index * 1.5 - 0.75: a hit at 1.5 gives (1.5 + 0.75) / 1.5 = 1.5, which rounds to
    // 2 and yields 2.25, while -1.5 gives -0.5, which rounds to 0 and yields -0.75. Rounding
    // halves away from zero would move the second to -2.25.
    const std::vector<Case> cases = {
        {odd, {10.2f, 0.5f, -0.3f}, {10, 0, 0}},
        {odd, {11.3f, 0.5f, 1.9f}, {11.5f, 0, 1.5f}},
        // 4 x 4 tiles: the centres lie half a tile off the platform's centre.
        {even, {0.1f, 0.5f, 0.1f}, {0.75f, 0, 0.75f}},
        {even, {-0.1f, 0.5f, -0.1f}, {-0.75f, 0, -0.75f}},
        // Exactly half-way between two centres: the even index wins.
        {odd, {10.75f, 0.5f, -0.75f}, {10, 0, 0}},
        {even, {1.5f, 0.5f, -1.5f}, {2.25f, 0, -0.75f}},
        // A turned platform snaps in its own frame: 4 tiles along its x (world
        // -z), 3 along its z (world x).
        {turned, {0.2f, 0.5f, 20.9f}, {0, 0, 20.75f}},
        {turned, {1.6f, 0.5f, 18.6f}, {1.5f, 0, 19.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform->gameObject()->name()));
        ExpectNear(BuildManager::GetTilePos(c.platform, c.hit), c.centre);
    }
}

TEST_F(BuildManagerTest, TheCheckReportsMissesOccupiedTilesBarredTowersAndLockedPhases) {
    PlatformTD* bare = Platform("Bare", {0, 0, 0}, {4.5f, 1, 4.5f});
    bare->unavailableTowerIDList = {3};
    BuildManager* manager = Battle({Template("Gun", 0), Template("Mine", 3, _TowerType::Mine)});

    const BuildInfo miss = Check(20, 20);
    EXPECT_EQ(miss.status, _TileStatus::NoPlatform);
    EXPECT_EQ(miss.platform.get(), nullptr);

    // 1.2 / 1.5 = 0.8 rounds to tile 1, centred at 1.5, and 0.2 / 1.5 rounds to tile 0.
    const BuildInfo free = Check(1.2f, 0.2f);
    EXPECT_EQ(free.status, _TileStatus::Available);
    EXPECT_EQ(free.platform.get(), bare);
    ExpectNear(free.position, {1.5f, 0, 0});
    // Indices into the tower list of what this platform takes: not the mine.
    EXPECT_EQ(free.availableTowerIDList, std::vector<int>{0});
    EXPECT_EQ(Check(1.2f, 0.2f, 0).status, _TileStatus::Available);
    EXPECT_EQ(Check(1.2f, 0.2f, 3).status, _TileStatus::Unavailable);

    // A creep standing on the tile makes it occupied.
    MakeUnit("Creep", {1.5f, 0.5f, 0}, CreepLayer());
    const BuildInfo occupied = Check(1.2f, 0.2f);
    // An occupied tile has the same status as a miss. Only the platform, set here and null for a
    // miss, tells the two apart.
    EXPECT_EQ(occupied.status, _TileStatus::NoPlatform);
    EXPECT_EQ(occupied.platform.get(), bare);
    EXPECT_TRUE(occupied.availableTowerIDList.empty());

    // Building is locked while creeps are alive, wherever the point is.
    manager->disableBuildWhenInPlay = true;
    spawner->activeUnitCount = 1;
    // This tile is free, as the last line of the test confirms, so the phase alone refuses it. The
    // phase also wins over the miss at (20, 20), and no platform is filled in.
    EXPECT_EQ(Check(-1.5f, 0).status, _TileStatus::NotInBuildPhase);
    EXPECT_EQ(Check(20, 20).status, _TileStatus::NotInBuildPhase);
    EXPECT_EQ(Check(-1.5f, 0).platform.get(), nullptr);
    spawner->activeUnitCount = 0;
    EXPECT_EQ(Check(-1.5f, 0).status, _TileStatus::Available);
}

// The platforms are five tiles long and one wide, so a turret on any tile cuts the route, whereas
// a mine leaves it open.
TEST_F(BuildManagerTest, ACorridorTileBlocksTowersButNotMines) {
    PlatformTD* corridor = Platform("Corridor", {0, 0, 0}, {7.5f, 1, 1.5f});
    PathAcross(corridor, {-6, 0.5f, 0}, {6, 0.5f, 0});
    PlatformTD* noMines = Platform("NoMines", {0, 0, 10}, {7.5f, 1, 1.5f});
    noMines->unavailableTowerIDList = {3};
    PathAcross(noMines, {-6, 0.5f, 10}, {6, 0.5f, 10});
    Battle({Template("Gun", 0), Template("Mine", 3, _TowerType::Mine)});

    EXPECT_EQ(Check(0, 0, 0).status, _TileStatus::Blocked);
    EXPECT_EQ(Check(0, 0, 3).status, _TileStatus::Available);
    const BuildInfo any = Check(0, 0);
    // With no tower named, one that fits is enough to turn Blocked into Available. The list then
    // narrows to position 1, the mine, and must be read along with the status.
    EXPECT_EQ(any.status, _TileStatus::Available);
    EXPECT_EQ(any.availableTowerIDList, std::vector<int>{1});
    // That answer holds for the mine only: the gun would cut the route.
    EXPECT_EQ(BuildManager::BuildTower(0, &any), "Invalid build position");
    EXPECT_TRUE(BuiltTowers().empty());
    // The entry tile refuses a turret as well.
    EXPECT_EQ(Check(-3, 0, 0).status, _TileStatus::Blocked);
    // Where no mine may stand, nothing relaxes the answer.
    const BuildInfo none = Check(0, 10);
    EXPECT_EQ(none.status, _TileStatus::Blocked);
    EXPECT_TRUE(none.availableTowerIDList.empty());
}

// The platform has 5 x 3 tiles, so its nodes run from 0 to 14 and the centre tile is node 7. The
// route can get round a tower there, which keeps the tile buildable.
TEST_F(BuildManagerTest, BuildingWhereTheCheckPreparedSwitchesTheRouteAtOnceElsewhereLater) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    UnitTower* gun = Template("Gun", 0);
    gun->stats[0].unBuildDuration = 0;
    Battle({gun});
    SubPath* subPath = platform->GetSubPath(0);
    int builds = 0;
    engine::Subscription onBuild = BuildManager::OnbuildTower.Subscribe([&] { ++builds; });
    // Drops whatever start-up recorded, so that the list shows only the switches caused by
    // building.
    changed.clear();

    const BuildInfo centre = Check(0, 0);
    ASSERT_EQ(centre.status, _TileStatus::Available);
    EXPECT_EQ(BuildManager::BuildTower(0, &centre), "");
    // No frame has run since the check, so the new route must have been the one the check had
    // already found.
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(NodeAt(platform, 7)->walkable);
    // The tile now holds a tower.
    EXPECT_EQ(Check(0, 0).status, _TileStatus::NoPlatform);

    // A check of another tile came between: the route is searched over frames.
    const BuildInfo onDetour = Check(subPath->path[2].x, subPath->path[2].z);
    ASSERT_EQ(onDetour.status, _TileStatus::Available);
    ASSERT_EQ(Check(0, 1.5f).status, _TileStatus::Available);
    // Holds the search to its smallest step per frame. With a larger limit it could finish within
    // BuildTower, and the list would not be empty below.
    finder->ScanNodeLimitPerFrame = 0;
    changed.clear();
    EXPECT_EQ(BuildManager::BuildTower(0, &onDetour), "");
    EXPECT_TRUE(changed.empty());
    Frames(30);
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
    EXPECT_EQ(builds, 2);

    // Selling the first tower frees its node and searches once more.
    std::vector<UnitTower*> built = BuiltTowers();
    ASSERT_EQ(built.size(), 2u);
    changed.clear();
    // The sale takes effect within the frames below because unBuildDuration was set to 0 before
    // the battle.
    built[0]->Sell();
    Frames(30);
    EXPECT_TRUE(NodeAt(platform, 7)->walkable);
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
}

// The purse starts at 100 of each resource. The castle asks for 101 of the second, so it is
// refused for a single unit although the first would cover it.
TEST_F(BuildManagerTest, PlacingRefusesWithTheGamesMessagesAndChangesNothing) {
    Platform("Bare", {0, 0, 0}, {4.5f, 1, 4.5f}, 30);
    UnitTower* gun = Template("Gun", 0, _TowerType::Turret, {10, 0});
    UnitTower* farm = Template("Farm", 1, _TowerType::Resource, {5, 5});
    UnitTower* castle = Template("Castle", 2, _TowerType::Turret, {10, 101});
    BuildManager* manager = Battle({gun, farm, castle});
    const BuildInfo tile = Check(0, 0);
    ASSERT_EQ(tile.status, _TileStatus::Available);
    // A copy of a good answer with only the status altered, so the refusal can come from nothing
    // else.
    BuildInfo blocked = tile;
    blocked.status = _TileStatus::Blocked;

    EXPECT_EQ(BuildManager::BuildTower(0, nullptr), "Select a Build Point First");
    EXPECT_EQ(BuildManager::BuildTower(0, &blocked), "Invalid build position");
    EXPECT_EQ(BuildManager::BuildTower(1, &tile), "Cant Build Tower before spawn start");
    EXPECT_EQ(BuildManager::BuildTower(2, &tile), "Insufficient Resource");
    // In drag mode a missing tile is not an error for BuildTower, but _BuildTower, which does the
    // placing, still refuses it.
    manager->buildMode = _BuildMode::DragNDrop;
    EXPECT_EQ(BuildManager::_BuildTower(gun, nullptr), "Invalid build position");
    manager->buildMode = _BuildMode::PointNBuild;
    EXPECT_EQ(Resources(), (std::vector<int>{100, 100}));
    EXPECT_EQ(BuildManager::GetTowerCount(), 0);
    EXPECT_TRUE(BuiltTowers().empty());

    int builds = 0;
    engine::Subscription onBuild = BuildManager::OnbuildTower.Subscribe([&] { ++builds; });
    EXPECT_EQ(BuildManager::BuildTower(0, &tile), "");
    // A wave ID of 0 counts as spawning having started, which lifts the refusal the farm met
    // above.
    spawner->currentWaveID = 0;
    // The same BuildInfo serves a second time: BuildTower goes by the status it carries and does
    // not look again at what stands on the tile.
    EXPECT_EQ(BuildManager::BuildTower(1, &tile), "");
    // 100 - 10 - 5 = 85 and 100 - 0 - 5 = 95.
    EXPECT_EQ(Resources(), (std::vector<int>{85, 95}));
    EXPECT_EQ(BuildManager::GetTowerCount(), 2);
    EXPECT_EQ(builds, 2);
    std::vector<UnitTower*> built = BuiltTowers();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]->unitName, "Gun");
    // Numbering starts at 1 and follows build order; the refused attempts above used up no number.
    EXPECT_EQ(built[0]->instanceID, 1);
    EXPECT_EQ(built[1]->instanceID, 2);
    ExpectNear(built[0]->transform()->position(), tile.position);
    EXPECT_NEAR(built[0]->transform()->eulerAngles().y, 30, 1e-3f);
    EXPECT_NE(built[0]->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
}

// Being able to pay is what counts. Starting a drag checks the price but takes nothing.
TEST_F(BuildManagerTest, ADragStartsOnlyOnceTheTowerIsPaidFor) {
    Platform("Bare", {0, 0, 0}, {4.5f, 1, 4.5f});
    UnitTower* castle = Template("Castle", 0, _TowerType::Turret, {10, 150});
    UnitTower* farm = Template("Farm", 1, _TowerType::Resource, {5, 5});
    UnitTower* gun = Template("Gun", 2, _TowerType::Turret, {10, 0});
    Battle({castle, farm, gun}, [](BuildManager& m) { m.buildMode = _BuildMode::DragNDrop; });
    EXPECT_TRUE(BuildManager::UseDragNDrop());

    // Refused drags leave the hover cursor as it was.
    EXPECT_EQ(BuildManager::StartDragNDrop(0), "Insufficient Resource   1");
    EXPECT_EQ(BuildManager::BuildTower(1, nullptr), "Cant Build Tower before spawn start");
    EXPECT_FALSE(game::IndicatorControl::InDragNDropPhase());
    EXPECT_FALSE(BuildManager::GetSampleTower(0)->gameObject()->activeSelf());

    // Build in this mode is the start of a drag.
    UnitTower* sample = BuildManager::GetSampleTower(2);
    EXPECT_EQ(BuildManager::BuildTower(2, nullptr, 3), "");
    EXPECT_TRUE(game::IndicatorControl::InDragNDropPhase());
    EXPECT_TRUE(sample->gameObject()->activeSelf());
    // The indicator enters its drag phase at once, while InDragNDrop is read only after the tower
    // has had a frame to run.
    Frame();
    EXPECT_TRUE(BuildManager::InDragNDrop());
    // Still the full purse in mid-drag, and leaving the drag therefore has nothing to refund.
    EXPECT_EQ(Resources(), (std::vector<int>{100, 100}));
    UnitTower::ExitDragNDrop();
    Frames(2);
    EXPECT_FALSE(BuildManager::InDragNDrop());
    EXPECT_FALSE(game::IndicatorControl::InDragNDropPhase());
}

TEST_F(BuildManagerTest, SamplesArePreviewsWithoutCollidersShownOneAtATime) {
    PlatformTD* bare = Platform("Bare", {0, 0, 0}, {4.5f, 1, 4.5f}, 45);
    UnitTower* gun = Template("Gun", 0);
    engine::GameObject* barrel = engine::World::NewObject("Barrel");
    engine::World::Attach(*barrel, gun->transform(), nullptr);
    // A collider on a child object, so that stripping only the sample's root would fail the test.
    barrel->AddComponent<engine::SphereCollider>();
    UnitTower* beam = Template("Beam", 4);
    BuildManager* manager = Battle({gun, beam});

    ASSERT_EQ(manager->sampleTowerList.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        UnitTower* sample = manager->sampleTowerList[i].get();
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->transform()->parent(), manager->transform());
        EXPECT_TRUE(sample->GetComponentsInChildren<engine::Collider>(true).empty());
        EXPECT_FALSE(sample->gameObject()->activeSelf());
        EXPECT_TRUE(sample->IsSampleTower());
        EXPECT_EQ(sample->srcTower.get(), i == 0 ? gun : beam);
    }
    // Stripping works on the copy. The template must keep its colliders, since towers built from
    // it need them.
    EXPECT_NE(gun->GetComponentsInChildren<engine::Collider>(true).size(), 0u);
    // A sample can be found by its template or by its position in the list. Beam has ID 4 but
    // position 1, and position 2 is past the end and gives null.
    EXPECT_EQ(BuildManager::GetSampleTower(beam), manager->sampleTowerList[1].get());
    EXPECT_EQ(BuildManager::GetSampleTower(2), nullptr);

    const BuildInfo tile = Check(0, 0);
    UnitTower* first = BuildManager::GetSampleTower(0);
    UnitTower* second = BuildManager::GetSampleTower(1);
    BuildManager::ShowSampleTower(0, &tile);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(manager->currentSampleID, 0);
    ExpectNear(first->transform()->position(), tile.position);
    EXPECT_NEAR(first->transform()->eulerAngles().y, 45, 1e-3f);
    EXPECT_EQ(game::IndicatorControl::instance->currentTower.get(), first);
    BuildManager::ShowSampleTower(1, nullptr);
    // Without a tile the call changes nothing, so the sample already on show stays current.
    EXPECT_EQ(manager->currentSampleID, 0);
    BuildManager::ShowSampleTower(1, &tile);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_EQ(manager->currentSampleID, 1);
    // Building clears the preview.
    EXPECT_EQ(BuildManager::BuildTower(0, &tile), "");
    EXPECT_FALSE(second->gameObject()->activeSelf());
    // -1 stands for no sample on show. The gun was built while the beam's sample was visible, so
    // building clears whichever is up.
    EXPECT_EQ(manager->currentSampleID, -1);
    EXPECT_EQ(bare->availableTowerIDList, (std::vector<int>{0, 4}));
}

// Turned by 90 degrees, the platform has its five tiles along world z and three along x. The tower
// at (0.4, 1.8) snaps to x 0 and, as 1.8 / 1.5 = 1.2 rounds to 1, to z 1.5.
TEST_F(BuildManagerTest, PrePlacedTowersSnapToTheirTileOrStayWithALogLine) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f}, 90);
    PathAcross(platform, {0, 0.5f, 6}, {0, 0.5f, -6});
    auto placed = [](const char* name, const Vector3& position) {
        auto* tower = MakeUnit<UnitTower>(name, position, TowerLayer());
        tower->stats[0].buildDuration = 0;
        return tower;
    };
    UnitTower* onPlatform = placed("OnPlatform", {0.4f, 0, 1.8f});
    UnitTower* offPlatform = placed("OffPlatform", {40, 0, 40});
    Quiet();
    // Has to exist before Battle, because the line it looks for is logged during start-up.
    engine::LogCapture log;
    Battle({Template("Gun", 0)});

    ExpectNear(onPlatform->transform()->position(), {0, 0, 1.5f});
    EXPECT_NEAR(onPlatform->transform()->eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(onPlatform->occupiedPlatform.get(), platform);
    ASSERT_NE(onPlatform->occupiedNode, nullptr);
    EXPECT_FALSE(onPlatform->occupiedNode->walkable);
    ExpectNear(offPlatform->transform()->position(), {40, 0, 40});
    EXPECT_TRUE(log.Contains("no platform found for pre-placed tower"));
    EXPECT_EQ(onPlatform->instanceID, 1);
    // A tower without a platform is still numbered and counted, even though it occupies no tile.
    EXPECT_EQ(offPlatform->instanceID, 2);
    EXPECT_EQ(BuildManager::GetTowerCount(), 2);
}

TEST_F(BuildManagerTest, ANewBuildableTowerJoinsEveryListOnce) {
    PlatformTD* bare = Platform("Bare", {0, 0, 0}, {4.5f, 1, 4.5f});
    BuildManager* manager = Battle({Template("Gun", 0)});
    std::vector<UnitTower*> announced;
    engine::Subscription sub = game::Rampart::onNewBuildableTowerE.Subscribe(
        [&](UnitTower* tower) { announced.push_back(tower); });

    // Made after the battle began, so start-up can't have collected it and only AddNewTower brings
    // it in.
    UnitTower* beam = Template("Beam", 6);
    BuildManager::AddNewTower(beam);
    // The repeat must leave no trace: one announcement, one entry in each list and one sample.
    BuildManager::AddNewTower(beam);
    EXPECT_EQ(announced, std::vector<UnitTower*>{beam});
    EXPECT_EQ(BuildManager::GetTowerListCount(), 2);
    EXPECT_EQ(manager->availableTowerIDList, (std::vector<int>{0, 6}));
    EXPECT_EQ(bare->availableTowerIDList, (std::vector<int>{0, 6}));
    ASSERT_EQ(manager->sampleTowerList.size(), 2u);
    EXPECT_EQ(BuildManager::GetSampleTower(beam)->srcTower.get(), beam);
    // Joining the platform's list is what lets the check accept ID 6 here.
    EXPECT_EQ(Check(0, 0, 6).status, _TileStatus::Available);
}

}  // namespace
