/*
 * Checks how a grid of walkable nodes is laid over a platform, and that starting a battle does not
 * create a generator or path finder by itself. The grid tests place colliders, call GenerateNode
 * with the platform's transform, a cell size and a height offset, and read the resulting graph by
 * index, row by row. Positions, walkability and links are compared with values worked out from the
 * scene's sizes. The generator is reached through NodeGenerator::instance, so a test that wants
 * other settings has to replace or configure that object before it generates again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/GameControl.h"
#include "battle/NodeGenerator.h"
#include "battle/PathFinder.h"
#include "combat/CombatFixture.h"
#include "platform/physics/PhysicsFixture.h"

using engine::Vector3;
using game::NodeGenerator;
using game::NodeGraphPtr;
using game::NodeTD;

namespace {

// Layer numbers for Box. The tests expect platform and terrain surfaces to give cells their
// height, and a tower neither to raise nor to block a cell; a box on layer 0 does block.
constexpr int kPlatform = 27;
constexpr int kTower = 29;
constexpr int kTerrain = 26;

class NodeGeneratorTest : public enginetest::PhysicsFixture {
  protected:
    // A platform as the build code lays it out: a unit box scaled to its
    // cells, on the platform layer.
    static engine::Transform* Platform(const Vector3& position, float yaw, const Vector3& scale) {
        // The box is made at unit size and stretched through its transform, so the local scale is
        // the platform's size in world units, from which the number of cells follows.
        engine::BoxCollider* box = Box("Platform", position, Vector3::one(), kPlatform);
        engine::Transform* t = box->transform();
        t->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        t->SetLocalScale(scale);
        return t;
    }

    static void ExpectNear(const Vector3& actual, const Vector3& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }

    // Sorted, so the expectations don't depend on the order in which links were added. The IDs
    // therefore no longer line up with neighbourCost; cost checks must index neighbourNode itself.
    static std::vector<int> NeighbourIds(const NodeTD& node) {
        std::vector<int> ids;
        for (const NodeTD* n : node.neighbourNode) {
            ids.push_back(n->ID);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(NodeGeneratorTest, CellCountKeepsEveryCellOfAFloatScale) {
    for (float grid : {0.1f, 0.3f, 0.7f, 1.5f, 2.2f}) {
        for (int cells = 0; cells <= 60; ++cells) {
            // A product such as cells * 0.1f is rounded, so dividing it by the grid size again can
            // land just under the whole number, where plain truncation would lose a cell.
            const float scale = static_cast<float>(cells) * grid;
            EXPECT_EQ(NodeGenerator::CellCount(scale, grid), cells) << cells << " x " << grid;
        }
    }
    // A scale that is not a whole number of cells keeps only the whole ones.
    EXPECT_EQ(NodeGenerator::CellCount(4.4f, 1.5f), 2);
    // 4.4 / 1.5 is about 2.93 and 1.4 / 1.5 about 0.93, so any slack allowed for rounding must
    // stay below roughly 0.067 of a cell.
    EXPECT_EQ(NodeGenerator::CellCount(1.4f, 1.5f), 0);
}

TEST_F(NodeGeneratorTest, GridFollowsAScaledAndTurnedPlatformRowMajor) {
    // 6 / 1.5 gives 4 columns along x and 4.5 / 1.5 gives 3 rows along z, hence 12 nodes.
    engine::Transform* platform = Platform({10, 2, -3}, 30, {6, 1, 4.5f});
    NodeGraphPtr graph = NodeGenerator::GenerateNode(*platform, 1.5f, 0);
    ASSERT_EQ(graph->size(), 12u);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const NodeTD& node = (*graph)[static_cast<std::size_t>(row * 4 + column)];
            EXPECT_EQ(node.ID, row * 4 + column);
            EXPECT_TRUE(node.walkable);
            // The cell centre in the platform's own frame; the box's top is
            // at local y 0.5.
            const Vector3 local((column + 0.5f) / 4 - 0.5f, 0.5f, (row + 0.5f) / 3 - 0.5f);
            // For node 0 the local point is (-0.375, 0.5, -0.333), which the scale turns into
            // (-2.25, 0.5, -1.5) before the yaw and position are applied.
            ExpectNear(node.pos, platform->TransformPoint(local));
        }
    }
    // The cursor is back at the origin once the grid is laid out.
    ExpectNear(NodeGenerator::instance->transform()->position(), Vector3::zero());
    EXPECT_EQ(NodeGenerator::instance->gameObject()->name(), "NodeGenerator");
}

TEST_F(NodeGeneratorTest, HeightsComeFromTheSurfaceBelowEachCell) {
    // A platform without a collider of its own: cells over the ground and a
    // raised terrain step get their heights, cells over nothing are dropped.
    engine::GameObject* platform = engine::GameObject::Create("Platform");
    platform->transform()->SetLocalScale({3, 1, 1});
    Box("Ground", {-1, -0.5f, 0}, {1, 1, 1}, kPlatform);
    Box("Step", {0, 0, 0}, {1, 2, 1}, kTerrain);
    // A tower's collider is looked through.
    Box("Tower", {-1, 3, 0}, {1, 1, 1}, kTower);
    // The ground's top is at -0.5 + 0.5 = 0 and the step's at 0 + 1 = 1; the 0.25 offset is added
    // to both. Cell centres lie at x -1, 0 and 1.
    NodeGraphPtr graph = NodeGenerator::GenerateNode(*platform->transform(), 1, 0.25f);
    ASSERT_EQ(graph->size(), 3u);
    EXPECT_TRUE((*graph)[0].walkable);
    ExpectNear((*graph)[0].pos, {-1, 0.25f, 0});
    EXPECT_TRUE((*graph)[1].walkable);
    ExpectNear((*graph)[1].pos, {0, 1.25f, 0});
    // A cell over nothing keeps its slot in the graph, so indices still match IDs; it is only
    // marked unwalkable and parked at height 5000.
    EXPECT_FALSE((*graph)[2].walkable);
    ExpectNear((*graph)[2].pos, {1, 5000, 0});
}

TEST_F(NodeGeneratorTest, ObstaclesOnOtherLayersBlockTheirCells) {
    engine::Transform* platform = Platform({0, -0.5f, 0}, 0, {3, 1, 3});
    // With 3 columns, x 1 and z 1 is column 2, row 2, so the rock stands on node 8. The tower
    // stands on node 0 and the other platform on node 2.
    Box("Rock", {1, 0.2f, 1}, {0.2f, 0.2f, 0.2f}, 0);
    Box("Tower", {-1, 0.5f, -1}, {1, 1, 1}, kTower);
    Box("OtherPlatform", {1, 0.2f, -1}, {0.2f, 0.2f, 0.2f}, kPlatform);
    NodeGraphPtr graph = NodeGenerator::GenerateNode(*platform, 1, 0);
    ASSERT_EQ(graph->size(), 9u);
    for (const NodeTD& node : *graph) {
        EXPECT_EQ(node.walkable, node.ID != 8) << node.ID;
    }
    // A blocked node has no links, and none lead to it.
    EXPECT_TRUE((*graph)[8].neighbourNode.empty());
    // Node 5 is the last of its row, so its sides are 2, 4 and 8, and 8 is blocked.
    EXPECT_EQ(NeighbourIds((*graph)[5]), (std::vector<int>{2, 4}));
}

TEST_F(NodeGeneratorTest, NeighboursBySidesOrDiagonalsNeverAcrossARowEnd) {
    engine::Transform* platform = Platform({0, -0.5f, 0}, 0, {6, 1, 4.5f});
    NodeGraphPtr graph = NodeGenerator::GenerateNode(*platform, 1.5f, 0);
    EXPECT_EQ(NeighbourIds((*graph)[5]), (std::vector<int>{1, 4, 6, 9}));
    // Nodes 3 and 4 have consecutive IDs but lie at the end of row 0 and the start of row 1, so
    // they must not be linked.
    EXPECT_EQ(NeighbourIds((*graph)[3]), (std::vector<int>{2, 7}));
    EXPECT_EQ(NeighbourIds((*graph)[4]), (std::vector<int>{0, 5, 8}));
    for (float cost : (*graph)[5].neighbourCost) {
        EXPECT_NEAR(cost, 1.5f, 1e-4f);
    }

    engine::Destroy(NodeGenerator::instance->gameObject());
    // The frame lets the destruction go through, so GetOrCreate makes a new generator instead of
    // returning the first one.
    Frame();
    NodeGenerator::GetOrCreate()->connectDiagonalNeighbour = true;
    graph = NodeGenerator::GenerateNode(*platform, 1.5f, 0);
    const NodeTD& inner = (*graph)[5];
    EXPECT_EQ(NeighbourIds(inner), (std::vector<int>{0, 1, 2, 4, 6, 8, 9, 10}));
    for (std::size_t i = 0; i < inner.neighbourNode.size(); ++i) {
        const int offset = std::abs(inner.neighbourNode[i]->ID - 5);
        // With 4 columns, an ID offset of 1 or 4 is a side step and 3 or 5 a diagonal, costing
        // about 2.12. This holds because node 5 has all eight neighbours.
        const float expected = offset == 1 || offset == 4 ? 1.5f : 1.5f * std::sqrt(2.0f);
        EXPECT_NEAR(inner.neighbourCost[i], expected, 1e-4f);
    }
    EXPECT_EQ(NeighbourIds((*graph)[3]), (std::vector<int>{2, 6, 7}));
}

TEST_F(NodeGeneratorTest, AWallBetweenTwoCellsCutsTheirLink) {
    engine::Transform* platform = Platform({0, -0.5f, 0}, 0, {2, 1, 1});
    // Thin enough to stay clear of both cells' obstacle spheres.
    Box("Fence", {0, 0, 0}, {0.05f, 1, 1}, 0);
    // The cell centres are at x -0.5 and 0.5 and the fence reaches only 0.025 to either side of 0,
    // so both cells stay walkable and the missing links come from the wall between them.
    NodeGraphPtr graph = NodeGenerator::GenerateNode(*platform, 1, 0);
    ASSERT_EQ(graph->size(), 2u);
    EXPECT_TRUE((*graph)[0].walkable);
    EXPECT_TRUE((*graph)[1].walkable);
    EXPECT_TRUE((*graph)[0].neighbourNode.empty());
    EXPECT_TRUE((*graph)[1].neighbourNode.empty());
}

TEST_F(NodeGeneratorTest, TheFirstGeneratorInTheSceneIsRegistered) {
    auto* first = engine::GameObject::Create("A")->AddComponent<NodeGenerator>();
    engine::GameObject::Create("B")->AddComponent<NodeGenerator>();
    // Adding a second generator must not take over the registration.
    EXPECT_EQ(NodeGenerator::instance.get(), first);
    EXPECT_EQ(NodeGenerator::GetOrCreate(), first);
}

}  // namespace

namespace {

class PathFindingStartUpTest : public combattest::CombatFixture {};

TEST_F(PathFindingStartUpTest, BattleStartMakesNoneOfItsOwn) {
    game::GameControl* control =
        engine::GameObject::Create("GameControl")->AddComponent<game::GameControl>();
    ASSERT_NE(control, nullptr);
    // Grids and searches make their own when they are first needed.
    EXPECT_FALSE(NodeGenerator::instance);
    EXPECT_FALSE(game::PathFinder::instance);
    // Looked up by name as well, since an object could exist in the scene without being
    // registered.
    EXPECT_EQ(engine::GameObject::Find("NodeGenerator"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("PathFinder"), nullptr);
}

TEST_F(PathFindingStartUpTest, BattleStartRegistersTheScenesOwn) {
    // Neither object carries the default name, so a match here can't come from a lookup by name.
    auto* generator = engine::GameObject::Create("Grid")->AddComponent<NodeGenerator>();
    auto* finder = engine::GameObject::Create("Finder")->AddComponent<game::PathFinder>();
    engine::GameObject::Create("GameControl")->AddComponent<game::GameControl>();
    EXPECT_EQ(NodeGenerator::instance.get(), generator);
    EXPECT_EQ(game::PathFinder::instance.get(), finder);
}

}  // namespace
