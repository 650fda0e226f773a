#pragma once

// What the interface hands the renderer each frame: textured, coloured
// triangles in screen pixels (origin at the bottom-left, y up), in draw order,
// cut into commands that share a texture and a clip rectangle. The interface
// fills it without any GL; the renderer draws it over the scene.

#include <cstdint>
#include <vector>

namespace engine::ui {

struct UiVertex {
    float x = 0, y = 0;                // pixels
    float u = 0, v = 0;                // texture coordinates, v = 0 at the top row of the texture
    std::uint32_t rgba = 0xFFFFFFFFu;  // red in the lowest byte
};

struct UiClipRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels; width 0 = no clipping
};

struct UiDrawCommand {
    std::uint32_t texture = 0;  // 0 = plain white
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    UiClipRect clip;
};

// Pixels of a texture the interface made (a glyph atlas, a loaded sprite
// sheet). `version` grows whenever the pixels change, so the renderer knows
// when to upload again.
struct UiTexture {
    std::uint32_t id = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
    std::uint64_t version = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Every texture the commands name, by id.
    std::vector<const UiTexture*> textures;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        textures.clear();
    }

    // Draws `other` after everything already in this list.
    void Append(const UiDrawList& other) {
        const auto baseVertex = static_cast<std::uint32_t>(vertices.size());
        const auto baseIndex = static_cast<std::uint32_t>(indices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (std::uint32_t index : other.indices) {
            indices.push_back(index + baseVertex);
        }
        for (UiDrawCommand command : other.commands) {
            command.firstIndex += baseIndex;
            commands.push_back(command);
        }
        for (const UiTexture* texture : other.textures) {
            bool known = false;
            for (const UiTexture* mine : textures) {
                known = known || mine == texture;
            }
            if (!known) {
                textures.push_back(texture);
            }
        }
    }
};

}  // namespace engine::ui
