#pragma once

// Lays a platform's grid of nodes out over whatever surface lies under its
// cells. The generator's own transform serves as a cursor that walks the cells
// in the platform's frame.

#include "battle/NodeTD.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

namespace game {

class NodeGenerator : public engine::Behaviour {
    ENGINE_COMPONENT(NodeGenerator)
  public:
    static inline engine::Ref<NodeGenerator> instance;

    // Links diagonal cells as well as the four sides.
    bool connectDiagonalNeighbour = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Registers the scene's generator when there is one (the first wins).
    static void Init();
    // The registered generator, made on an empty object when there is none.
    static NodeGenerator* GetOrCreate();

    // The grid over a platform of local scale (width, _, depth) = columns x
    // gridSize, rows x gridSize, placed and turned by its transform. Nodes sit
    // on the first surface below each cell centre (towers ignored), raised by
    // heightOffset; cells over nothing, or crowded by an obstacle, are not
    // walkable.
    static NodeGraphPtr GenerateNode(const engine::Transform& platform, float gridSize,
                                     float heightOffset);

    // How many whole cells of gridSize fit along a scale that was itself made
    // as a count x gridSize in floats (6 / 1.5 is 4, and so is 0.4f / 0.1f).
    static int CellCount(float scale, float gridSize);

  private:
    NodeGraphPtr Generate(const engine::Transform& platform, float gridSize, float heightOffset);
    void ConnectNeighbours(NodeGraph& graph, int columns, float gridSize) const;
};

}  // namespace game
