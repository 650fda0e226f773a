#pragma once

#include "platform/scene/GameObject.h"

namespace game {

// Makes an object's texture show one tile per grid cell, whatever its size:
// the main texture repeats once every `gridSize` units of world scale.
class AutoAdjustGrid : public engine::Behaviour {
    ENGINE_COMPONENT(AutoAdjustGrid)
  public:
    float gridSize = 2;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace game
