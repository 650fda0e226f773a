#pragma once

#include <string>

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Draws a mesh at its object's transform with its own material. `enabled`
// hides it; an inactive object is never drawn.
class MeshRenderer : public Behaviour {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    // A primitive name ("Cube", "Sphere", "Cylinder", "Cone", "Capsule",
    // "Plane", "Quad", "Disc", "Ring") or a mesh file under the asset folder.
    std::string mesh = "Cube";
    bool castShadows = true;
    bool receiveShadows = true;

    void Fields(FieldVisitor& visitor) override;

    // This renderer's own material: changing it changes this renderer only.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void SetMaterial(const Material& material) { material_ = material; }

  private:
    Material material_;
};

}  // namespace engine
