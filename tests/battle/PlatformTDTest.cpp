/*
 * Checks a build platform from its layout to rerouting. Init rounds it to whole tiles, each path
 * crossing it gets a sub-path with a route over the tile nodes, and towers take nodes away or give
 * them back. CheckForBlock remembers a node and may prepare a detour, BuildTower switches to that
 * detour if it is for the same node and otherwise searches when the route is hit, and UnbuildTower
 * frees the node and searches again. Replaced routes arrive in the fixture's changed list, which
 * some tests clear after start-up so that they see only their own changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/PlacementFixture.h"
#include "platform/render/MeshRenderer.h"

using engine::Vector2;
using engine::Vector3;
using game::PlatformTD;
using game::SubPath;
using game::UnitTower;
using Points = std::vector<Vector3>;

namespace {

// Node ids run along x first, then z. The 7.5 by 4.5 platform at the origin, used by many of these
// tests, has 5 by 3 nodes: ids 0 to 4 at z -1.5, 5 to 9 at z 0 and 10 to 14 at z 1.5, with x from
// -3 to 3. Node 7 is the centre.
class PlatformTDTest : public placementtest::PlacementFixture {
  protected:
    static bool Passes(const Points& route, const Vector3& point) {
        return std::find(route.begin(), route.end(), point) != route.end();
    }
    // The platform must have a grid, as nodeGraph stays null when no path crosses it.
    static Vector3 Node(PlatformTD* platform, int id) {
        return (*platform->nodeGraph)[static_cast<std::size_t>(id)].pos;
    }
    // Gives the address inside the platform's own graph, so a test can compare which node is meant
    // and not just where it lies.
    static game::NodeTD* NodeAt(PlatformTD* platform, int id) {
        return &(*platform->nodeGraph)[static_cast<std::size_t>(id)];
    }
    // Makes a tower that stands in the scene but belongs to no platform yet; a test has to pass it
    // to BuildTower itself.
    UnitTower* PlainTower(const Vector3& position,
                          game::_TowerType type = game::_TowerType::Turret) {
        auto* tower = MakeUnit<UnitTower>("Tower", position, TowerLayer());
        tower->towerType = type;
        return tower;
    }
};

TEST_F(PlatformTDTest, LayoutKeepsTheYawAndRoundsTileCountsHalvesToEven) {
    struct Case {
        Vector3 scale;
        Vector2 tiles;
    };
    const std::vector<Case> cases = {
        {{4.4f, 3, 6.1f}, {3, 4}},    // 2.93 and 4.07 tiles
        {{2.25f, 1, 3.75f}, {2, 2}},  // 1.5 and 2.5 tiles: halves go to the even count
        {{0.3f, 1, 5.25f}, {1, 4}},   // never fewer than one tile; 3.5 goes up to 4
    };
    UnitTower* gun = Template("Gun", 3);
    UnitTower* beam = Template("Beam", 5);
    for (const Case& c : cases) {
        PlatformTD* platform = Platform("Platform", {2, 1, 3}, c.scale);
        // Layer 0 and a tilt on all three axes are there for Init to correct: it must set the
        // platform layer and keep only the yaw of 30.
        platform->gameObject()->SetLayer(0);
        platform->transform()->SetRotation(engine::Quaternion::Euler(10, 30, 5));
        auto* renderer = platform->gameObject()->AddComponent<engine::MeshRenderer>();
        // The gun's id 3 is barred, which leaves only the beam's 5 in the available list.
        platform->unavailableTowerIDList = {3};
        platform->Init(kGrid, true, {gun, beam});

        EXPECT_EQ(platform->size, c.tiles) << c.scale.x;
        // The scale is snapped to the tiles, with size.y going to z: 4.4 by 6.1 becomes 3 by 4
        // tiles, so 4.5 by 6. The height becomes 1 even from the 3 of the first case.
        const Vector3 scale = platform->transform()->localScale();
        EXPECT_FLOAT_EQ(scale.x, c.tiles.x * kGrid);
        EXPECT_FLOAT_EQ(scale.y, 1);
        EXPECT_FLOAT_EQ(scale.z, c.tiles.y * kGrid);
        const Vector3 euler = platform->transform()->eulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.y, 30, 1e-3f);
        EXPECT_NEAR(euler.z, 0, 1e-3f);
        EXPECT_EQ(platform->gameObject()->layer(), game::Rampart::GetLayerPlatform());
        // One texture repeat per tile, centred.
        EXPECT_EQ(renderer->material().GetTextureOffset("_MainTex"), Vector2(0.5f, 0.5f));
        const Vector2 repeat = renderer->material().GetTextureScale("_MainTex");
        EXPECT_NEAR(repeat.x, c.tiles.x, 1e-4f);
        EXPECT_NEAR(repeat.y, c.tiles.y, 1e-4f);
        EXPECT_EQ(platform->availableTowerIDList, std::vector<int>{5});
        // A platform no path crosses has no grid.
        EXPECT_FALSE(platform->IsWalkable());
        EXPECT_EQ(platform->GetNodeGraph(), nullptr);
        EXPECT_EQ(platform->GetNearestNode({0, 0, 0}), nullptr);
    }

    PlatformTD* plain = Platform("Plain", {0, 0, 0}, {3, 1, 3});
    auto* renderer = plain->gameObject()->AddComponent<engine::MeshRenderer>();
    // With the second argument false the texture is left alone. At 3 by 3 units there are 2 by 2
    // tiles, so an adjusted texture would show a repeat of 2.
    plain->Init(kGrid, false, {gun});
    EXPECT_EQ(renderer->material().GetTextureScale("_MainTex"), Vector2(1, 1));
    EXPECT_EQ(renderer->material().GetTextureOffset("_MainTex"), Vector2(0, 0));
}

TEST_F(PlatformTDTest, EachSubPathStartsAtTheMidpointAndTakesTheSearchedRoute) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    game::PathTD* path = PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    // One node a frame: the route is still being searched after the first frame.
    finder->ScanNodeLimitPerFrame = 0;
    Battle({Template("Gun", 0)});

    ASSERT_EQ(platform->subPathList.size(), 1u);
    SubPath* subPath = platform->GetSubPath(0);
    EXPECT_TRUE(platform->IsWalkable());
    EXPECT_FALSE(path->IsLinearPath());
    EXPECT_TRUE(path->wpSectionList[1].isPlatform);
    EXPECT_EQ(subPath->parentPath.get(), path);
    EXPECT_EQ(subPath->parentPlatform.get(), platform);
    // The platform is entry 1 of the path's list, so its neighbours, entries 0 and 2, are what the
    // sub-path connects.
    EXPECT_EQ(subPath->wpIDPlatform, 1);
    EXPECT_EQ(subPath->connectStart.get(), path->wpList[0].get());
    EXPECT_EQ(subPath->connectEnd.get(), path->wpList[2].get());
    ASSERT_EQ(platform->nodeGraph->size(), 15u);
    // These are the nodes nearest to the neighbouring waypoints: 5 at x -3 for the one at x -6,
    // and 9 at x 3 for the one at x 6.
    EXPECT_EQ(subPath->startN, NodeAt(platform, 5));
    EXPECT_EQ(subPath->endN, NodeAt(platform, 9));
    // Until the search ends the sub-path holds a single point halfway across, at (-3 + 3) / 2 = 0.
    // This placeholder is not reported as a change.
    EXPECT_EQ(subPath->path, Points({{0, 0.5f, 0}}));
    EXPECT_TRUE(changed.empty());

    Frames(10);
    const Points straight{Node(platform, 5), Node(platform, 6), Node(platform, 7),
                          Node(platform, 8), Node(platform, 9)};
    EXPECT_EQ(subPath->path, straight);
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
    // The path's section reads the platform's route.
    EXPECT_EQ(path->GetWPSectionPath(1), straight);
    EXPECT_EQ(platform->GetSubPathPath(0), straight);
    EXPECT_EQ(path->wpSectionList[1].GetStartPos(), Node(platform, 5));
    EXPECT_EQ(path->wpSectionList[1].GetEndPos(), Node(platform, 9));
    // Three units from the first waypoint to node 5, four steps of 1.5 across, and three from node
    // 9 to the last waypoint.
    EXPECT_FLOAT_EQ(path->GetPathDistance(1), 3 + 6 + 3);
    // Only one path crosses, so index 1 is out of range and gives null or an empty route.
    EXPECT_EQ(platform->GetSubPath(1), nullptr);
    EXPECT_TRUE(platform->GetSubPathPath(1).empty());
}

TEST_F(PlatformTDTest, TheBlockingCheckPreparesADetourOrRefuses) {
    PlatformTD* corridor = Platform("Corridor", {0, 0, 10}, {7.5f, 1, 1.5f});
    PathAcross(corridor, {-6, 0.5f, 10}, {6, 0.5f, 10});
    PlatformTD* wide = Platform("Wide", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(wide, {-6, 0.5f, 0}, {6, 0.5f, 0});
    Battle({Template("Gun", 0)});
    SubPath* subPath = wide->GetSubPath(0);

    // One tile wide: nothing may stand anywhere on the only way.
    EXPECT_TRUE(corridor->CheckForBlock({0, 0, 10}));
    EXPECT_TRUE(corridor->GetSubPath(0)->altPath.empty());

    // On the route with room around it: a detour is kept for that node.
    EXPECT_FALSE(wide->CheckForBlock({0, 0, 0}));
    EXPECT_EQ(wide->nextBuildNode, NodeAt(wide, 7));
    // A copy, so that the off-route check further down can show that the stored detour was left
    // untouched.
    const Points detour = subPath->altPath;
    ASSERT_FALSE(detour.empty());
    EXPECT_EQ(detour.front(), Node(wide, 5));
    EXPECT_EQ(detour.back(), Node(wide, 9));
    EXPECT_FALSE(Passes(detour, Node(wide, 7)));
    // The check leaves the node walkable; only building a tower there takes it away.
    EXPECT_TRUE(NodeAt(wide, 7)->walkable);

    // Off the route nothing is searched, only the node remembered.
    EXPECT_FALSE(wide->CheckForBlock({0, 0, 1.5f}));
    EXPECT_EQ(wide->nextBuildNode, NodeAt(wide, 12));
    EXPECT_EQ(subPath->altPath, detour);

    // The entry and exit tiles are refused even where a detour would exist.
    EXPECT_TRUE(wide->CheckForBlock({-3, 0, 0}));
    EXPECT_TRUE(wide->CheckForBlock({3, 0, 0}));
    // Node 10 lies right beside the entry node 5 but off the route, so it may be built on.
    EXPECT_FALSE(wide->CheckForBlock({-3, 0, 1.5f}));
}

TEST_F(PlatformTDTest, BuildingOnThePreparedNodeSwitchesAtOnceElsewhereSearchesAgain) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    Battle({Template("Gun", 0)});
    SubPath* subPath = platform->GetSubPath(0);
    // The search at start-up has already reported its route.
    changed.clear();

    // This check has to come first: it remembers node 7 and fills altPath, so BuildTower on that
    // node can swap the detour in within the call, with no frame in between.
    ASSERT_FALSE(platform->CheckForBlock({0, 0, 0}));
    const Points detour = subPath->altPath;
    UnitTower* first = PlainTower({0, 0, 0});
    platform->BuildTower({0, 0, 0}, first);
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
    EXPECT_EQ(subPath->path, detour);
    EXPECT_TRUE(subPath->altPath.empty());
    EXPECT_FALSE(NodeAt(platform, 7)->walkable);
    EXPECT_EQ(first->occupiedPlatform.get(), platform);
    EXPECT_EQ(first->occupiedNode, NodeAt(platform, 7));

    // The last check was about a tile off the route: building on the detour
    // has to search, which takes frames at one node a frame.
    const Vector3 onDetour = Node(platform, 2);
    // The ways round the centre on either side are equally short. The rest of the test needs the
    // one through node 2, so that is asserted before going on.
    ASSERT_TRUE(Passes(detour, onDetour));
    ASSERT_FALSE(platform->CheckForBlock({0, 0, 1.5f}));
    finder->ScanNodeLimitPerFrame = 0;
    changed.clear();
    UnitTower* second = PlainTower(onDetour);
    platform->BuildTower({0, 0, -1.5f}, second);
    EXPECT_EQ(second->occupiedNode, NodeAt(platform, 2));
    // While the search runs the old route stays in use, even though it now passes a blocked node;
    // the change is reported only with the result.
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(subPath->path, detour);
    Frames(30);
    EXPECT_EQ(changed, std::vector<SubPath*>{subPath});
    ASSERT_FALSE(subPath->path.empty());
    EXPECT_FALSE(Passes(subPath->path, onDetour));
    EXPECT_FALSE(Passes(subPath->path, Node(platform, 7)));
    // With 7 and 2 taken, node 12 is the one gap left in the middle column. One such route is 5,
    // 6, 11, 12, 13, 8, 9, seven nodes without a diagonal step; with diagonals five would do.
    EXPECT_EQ(subPath->path.size(), 7u);
}

TEST_F(PlatformTDTest, MinesAndPlatformsWithoutPathsLeaveRoutesAlone) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    PlatformTD* bare = Platform("Bare", {0, 0, 20}, {4.5f, 1, 4.5f});
    Battle({Template("Gun", 0)});
    changed.clear();

    // The mine goes right on the route at node 7 and still takes no node, so units keep walking
    // over it.
    UnitTower* mine = PlainTower({0, 0, 0}, game::_TowerType::Mine);
    platform->BuildTower({0, 0, 0}, mine);
    EXPECT_TRUE(NodeAt(platform, 7)->walkable);
    EXPECT_EQ(mine->occupiedPlatform.get(), nullptr);

    UnitTower* gun = PlainTower({0, 0, 20});
    // Bare has no grid and so no node to occupy, and BuildTower leaves the tower unassigned.
    bare->BuildTower({0, 0, 20}, gun);
    EXPECT_EQ(gun->occupiedPlatform.get(), nullptr);
    EXPECT_TRUE(changed.empty());
}

TEST_F(PlatformTDTest, RemovingATowerFreesItsNodeAndSearchesEverySubPath) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    // The second path runs along z, from node 2 to node 12, and crosses the first at node 7.
    PathAcross(platform, {0, 0.5f, -6}, {0, 0.5f, 6});
    Battle({Template("Gun", 0)});
    ASSERT_EQ(platform->subPathList.size(), 2u);
    // A tower off both routes: its removal still searches both again.
    UnitTower* tower = PlainTower({3, 0, 1.5f});
    platform->BuildTower({3, 0, 1.5f}, tower);
    // This is node 14. UnbuildTower takes the node and not the tower, so it is fetched from the
    // tower that holds it.
    game::NodeTD* node = tower->occupiedNode;
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->walkable);
    changed.clear();

    platform->UnbuildTower(node);
    EXPECT_TRUE(node->walkable);
    // Both changes are in before a frame has passed, since the finder is not held to one node a
    // frame here, and they come in the order of the sub-path list.
    EXPECT_EQ(changed, (std::vector<SubPath*>{platform->GetSubPath(0), platform->GetSubPath(1)}));
}

TEST_F(PlatformTDTest, ARouteThatCannotBeFoundIsReportedOncePerPlatform) {
    PlatformTD* platform = Platform("Cut", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    PathAcross(platform, {-6, 0.5f, 1.5f}, {6, 0.5f, 1.5f});
    // A ridge of scenery across the middle column leaves no walkable node there.
    auto* ridge = engine::GameObject::Create("Ridge")->AddComponent<engine::BoxCollider>();
    ridge->transform()->SetPosition({0, 0.5f, 0});
    // One unit wide about x 0 and six deep, the box covers nodes 2, 7 and 12 but not their
    // neighbours at x -1.5 and 1.5. It is in place before the battle starts, when the nodes are
    // laid out.
    ridge->size = {1, 1, 6};
    Quiet();
    // The capture opens before the battle, as the first failed search comes with start-up.
    engine::LogCapture log;
    Battle({Template("Gun", 0)});
    Frames(10);
    ASSERT_EQ(platform->subPathList.size(), 2u);
    // A failed search leaves an empty route, not the midpoint a sub-path starts with.
    EXPECT_TRUE(platform->GetSubPath(0)->path.empty());
    EXPECT_TRUE(platform->GetSubPath(1)->path.empty());
    // Both crossings fail and are searched again after a build: one line.
    platform->UnbuildTower(NodeAt(platform, 0));
    Frames(10);
    std::size_t lines = 0;
    for (const engine::LogLine& line : log.Lines()) {
        // PathAcross names both paths 'Path', so this text matches a report for either, and a
        // count of one covers both crossings and the repeated search.
        if (line.text.find("'Cut' has no route across it for path 'Path'") != std::string::npos) {
            ++lines;
        }
    }
    EXPECT_EQ(lines, 1u);
}

TEST_F(PlatformTDTest, APlatformTooLargeForAGridGetsNoneAndSaysSo) {
    // 40,000 tiles a side: 1.6 billion nodes would not fit in the node ids.
    PlatformTD* huge = Platform("Huge", {0, 0, 0}, {60000, 1, 60000});
    PathAcross(huge, {-40000, 0.5f, 0}, {40000, 0.5f, 0});
    Quiet();
    engine::LogCapture log;
    Battle({Template("Gun", 0)});
    Frames(2);
    ASSERT_NE(huge->nodeGraph, nullptr);
    // A crossed platform gets a graph even here, but an empty one, unlike the null of a platform
    // without paths. Code that reads nodes has to allow for both.
    EXPECT_TRUE(huge->nodeGraph->empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Huge' has 40000 x 40000 tiles"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Huge' has no route across it"));
}

TEST_F(PlatformTDTest, AClonedPlatformStartsWithoutSubPaths) {
    PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    platform->unavailableTowerIDList = {2, 4};
    Battle({Template("Gun", 0)});
    // The clone is in no path's waypoint list, so the original's sub-path must not come along. It
    // still counts as walkable and keeps the barred tower ids.
    auto* clone = engine::Instantiate(*platform, {0, 0, 30}, engine::Quaternion::identity());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->subPathList.empty());
    EXPECT_TRUE(clone->IsWalkable());
    EXPECT_EQ(clone->unavailableTowerIDList, (std::vector<int>{2, 4}));
    EXPECT_EQ(platform->subPathList.size(), 1u);
}

}  // namespace
