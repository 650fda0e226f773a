#pragma once

// Lines, trails and particles as one camera sees them: camera-facing
// triangles, back to front, in runs that share a texture and a blend. Plain
// C++; the camera pass uploads and draws the runs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/MeshDrawList.h"

namespace engine {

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

// Fills the list from every enabled line, trail and particle system; a
// material's texture is named by what `texture` gives for it.
void BuildRibbons(const Camera& camera, const TextureLookup& texture, RibbonDrawList& out);

}  // namespace engine
