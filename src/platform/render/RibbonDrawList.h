#pragma once

// Lines, trails and particles as one camera sees them: camera-facing
// triangles, back to front, in runs that share a texture and a blend. Plain
// C++; the camera pass uploads and draws the runs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/MeshDrawList.h"

namespace engine {

class Material;

struct RibbonVertex {
    float position[3];
    float uv[2];
    float color[4];
};

// Consecutive vertices drawn with one texture and blend.
struct RibbonRun {
    std::uint32_t texture;
    bool additive;
    std::size_t first, count;
};

struct RibbonDrawList {
    std::vector<RibbonVertex> vertices;
    std::vector<RibbonRun> runs;  // farthest first
};

// Fills the list from every enabled line, trail and particle system of the
// frame; a material's texture is named by what `texture` gives for it. Keeps
// its working lists between frames, so a steady frame builds without
// allocating.
class RibbonDrawListBuilder {
  public:
    void Build(const Camera& camera, const SceneRenderables& scene, const TextureLookup& texture,
               RibbonDrawList& out);

  private:
    // One line, trail or particle system: its vertices are `count` of
    // vertices_ from `first`.
    struct Item {
        std::uint32_t texture = 0;
        bool additive = true;
        float distance = 0;
        std::size_t first = 0, count = 0;
        std::size_t order = 0;  // breaks distance ties in scene order
    };

    // Starts the item of a line, trail or particle system whose vertices
    // come next.
    void Begin(const Material& material, const Vector3& where, const Vector3& eye,
               const TextureLookup& texture);
    // A camera-facing strip through points_ with widths_ and colours_.
    void AddStrip(const Vector3& cameraPosition, const Material& material);

    std::vector<Item> items_;
    std::vector<RibbonVertex> vertices_, edge_;
    std::vector<Vector3> points_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
};

}  // namespace engine
