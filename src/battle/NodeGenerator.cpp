/*
 * Builds the node grid of a walkable platform: cells are counted from its scale, a ray dropped
 * through each centre finds the surface, crowded nodes are closed, and open ones are linked to
 * open ones nearby. The steps run in that order because linking reads the final walkability and
 * stores pointers into the node array, which must not grow afterwards. The registered generator's
 * own transform is moved during the work and put back at the origin at the end.
 */
#include "battle/NodeGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "battle/Rampart.h"
#include "platform/core/Debug.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NodeGenerator)

namespace {

// Cells are looked for from this high above the platform, so that a platform
// sunk into the terrain still finds the surface over it.
constexpr float kRayLift = 5000.0f;

// The most tiles a walkable platform's grid may have (1024 x 1024).
constexpr long long kMaxNodes = 1 << 20;

// Height is left out, so a link up a slope costs the same as a level one and steepness does not
// put a neighbour out of reach.
float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void NodeGenerator::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("connectDiagonalNeighbour", connectDiagonalNeighbour);
}

void NodeGenerator::Awake() {
    if (!instance) {
        instance = this;
    }
}

void NodeGenerator::Init() {
    if (!instance) {
        instance = engine::FindObjectOfType<NodeGenerator>();
    }
}

NodeGenerator* NodeGenerator::GetOrCreate() {
    Init();
    if (!instance) {
        instance = engine::GameObject::Create("NodeGenerator")->AddComponent<NodeGenerator>();
    }
    return instance.get();
}

int NodeGenerator::CellCount(float scale, float gridSize) {
    assert(gridSize > 0 && "CellCount needs a positive grid size");
    // The scale is a float product of the count and the grid size; its
    // rounding may leave the quotient a hair below the whole count, which a
    // plain truncation would turn into one cell fewer.
    const double cells = static_cast<double>(scale) / static_cast<double>(gridSize);
    // 7 x 0.1f is stored as about 0.69999999, and dividing that by 0.1f gives about 6.9999998:
    // truncation would say 6, while the added 1e-4 lifts it past 7. A real remainder is still
    // dropped, so 2.5 cells count as 2.
    return engine::Mathf::SaturateToInt(std::floor(cells + 1e-4));
}

NodeGraphPtr NodeGenerator::GenerateNode(const engine::Transform& platform, float gridSize,
                                         float heightOffset) {
    return GetOrCreate()->Generate(platform, gridSize, heightOffset);
}

NodeGraphPtr NodeGenerator::Generate(const engine::Transform& platform, float gridSize,
                                     float heightOffset) {
    const int columns = CellCount(platform.localScale().x, gridSize);
    const int rows = CellCount(platform.localScale().z, gridSize);
    auto graph = std::make_shared<NodeGraph>();
    // Multiplied in 64 bits, since the counts may be as large as an int holds: 65536 x 65536 would
    // already overflow one before the limit is checked.
    const long long cells = static_cast<long long>(columns) * rows;
    if (cells > kMaxNodes) {
        // Beyond any level's needs, and the node ids would not fit: the
        // platform gets an empty grid, so its routes report themselves missing.
        engine::Debug::LogWarning("Walkable platform '" + platform.gameObject()->Path() + "' has " +
                                  std::to_string(columns) + " x " + std::to_string(rows) +
                                  " tiles, more than the " + std::to_string(kMaxNodes) +
                                  " a grid may hold: it gets none");
        return graph;
    }
    // With the room taken up front no append relocates the nodes; relocating would construct each
    // again and add to node_revision::links.
    graph->reserve(static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0)));

    engine::Transform* cursor = transform();
    // TransformPoint applies the scale, so -0.5 is the platform's edge at any size. For 4 columns
    // of 1.5 the edge lies at -3 along the platform's own axis, and the half step puts the first
    // centre at -2.25.
    cursor->SetPositionAndRotation(platform.TransformPoint({-0.5f, 0, -0.5f}), platform.rotation());
    cursor->Translate({gridSize / 2, 0, gridSize / 2});
    const engine::LayerMask surfaceMask = engine::LayerMask::AllExcept({Rampart::GetLayerTower()});
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int id = row * columns + column;
            const engine::Vector3 centre = cursor->position();
            const engine::Vector3 origin = centre + engine::Vector3(0, kRayLift, 0);
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(origin, engine::Vector3(0, -1, 0), hit,
                                         engine::Physics::Infinity, surfaceMask)) {
                graph->emplace_back(
                    id, engine::Vector3(centre.x, hit.point.y + heightOffset, centre.z), true);
            } else {
                // A miss still appends a node: neighbours are looked up by index, so a node's
                // place in the array must equal its id.
                graph->emplace_back(id, origin, false);
            }
            cursor->Translate({gridSize, 0, 0});
        }
        cursor->Translate({-static_cast<float>(columns) * gridSize, 0, gridSize});
    }
    cursor->SetPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());

    // Platform and terrain are left out because the surface a node was set on could otherwise
    // count as its obstacle. The radius of 0.45 cells keeps the sphere just inside the node's own
    // cell.
    const engine::LayerMask obstacleMask = engine::LayerMask::AllExcept(
        {Rampart::GetLayerPlatform(), Rampart::GetLayerTower(), Rampart::GetLayerTerrain()});
    for (NodeTD& node : *graph) {
        if (node.walkable &&
            engine::Physics::CheckSphere(node.pos, 0.45f * gridSize, obstacleMask)) {
            node.walkable = false;
        }
    }
    ConnectNeighbours(*graph, columns, gridSize);
    return graph;
}

void NodeGenerator::ConnectNeighbours(NodeGraph& graph, int columns, float gridSize) const {
    // A side neighbour is 1 cell away and a diagonal one about 1.41, so 1.1 admits only the sides
    // and 1.5 the diagonals too, while 2 cells is beyond both.
    const float reach = gridSize * (connectDiagonalNeighbour ? 1.5f : 1.1f);
    const engine::LayerMask lineMask =
        engine::LayerMask::AllExcept({Rampart::GetLayerPlatform(), Rampart::GetLayerTower()});
    const int offsets[] = {1,           -1,          columns,      -columns,
                           columns + 1, columns - 1, -columns + 1, -columns - 1};
    const int count = static_cast<int>(graph.size());
    for (NodeTD& node : graph) {
        if (!node.walkable) {
            continue;
        }
        std::vector<NodeTD*> nodes;
        std::vector<float> costs;
        for (int offset : offsets) {
            const int index = node.ID + offset;
            if (index < 0 || index >= count) {
                continue;
            }
            NodeTD& candidate = graph[static_cast<std::size_t>(index)];
            // The distance also rejects indices that wrap to another row: with 10 columns, node 9
            // plus 1 is node 10, the first cell of the next row, about 9 cells away.
            const float distance = HorizontalDistance(node.pos, candidate.pos);
            if (candidate.walkable && distance < reach &&
                !engine::Physics::Linecast(node.pos, candidate.pos, lineMask)) {
                nodes.push_back(&candidate);
                costs.push_back(distance);
            }
        }
        node.SetNeighbour(std::move(nodes), std::move(costs));
    }
}

}  // namespace game
