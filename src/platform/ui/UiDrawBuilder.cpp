/*
 * Turns quads and triangles into the vertices, indices and commands of a draw list. Begin attaches
 * and clears the list and must come before anything is added. AddQuad and AddTriangle append their
 * geometry, then Extend assigns the new indices to a command under the current clip.
 */
#include "platform/ui/UiDrawBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::uint32_t PackColor(const Color& color) {
    // Channels are clamped, then rounded: 0.5 becomes 128, so red 1, green 0.5, blue 0, alpha 1
    // packs to 0xFF0080FF.
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16) | (byte(color.a) << 24);
}

void UiDrawBuilder::Begin(UiDrawList& list) {
    list_ = &list;
    list.Clear();
    clip_ = {};
    quads_ = 0;
}

namespace {
bool SameClip(const UiClipRect& a, const UiClipRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void UiDrawBuilder::AddQuad(const Rect& screen, const UvRect& uv, std::uint32_t rgba,
                            const UiTexture* texture) {
    // Read before the vertices are added, so it is the index of the quad's first corner. A second
    // quad in an empty list has base 4 and indices 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::uint32_t>(list_->vertices.size());
    // Counter-clockwise from the bottom-left; the texture's v runs downwards.
    list_->vertices.push_back({screen.xMin(), screen.yMin(), uv.u0, uv.v1, rgba});
    list_->vertices.push_back({screen.xMax(), screen.yMin(), uv.u1, uv.v1, rgba});
    list_->vertices.push_back({screen.xMax(), screen.yMax(), uv.u1, uv.v0, rgba});
    list_->vertices.push_back({screen.xMin(), screen.yMax(), uv.u0, uv.v0, rgba});
    auto first = static_cast<std::uint32_t>(list_->indices.size());
    list_->indices.insert(list_->indices.end(),
                          {base, base + 1, base + 2, base, base + 2, base + 3});
    ++quads_;
    Extend(texture, first, 6);
}

void UiDrawBuilder::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                                const UiTexture* texture) {
    auto base = static_cast<std::uint32_t>(list_->vertices.size());
    list_->vertices.insert(list_->vertices.end(), {a, b, c});
    auto first = static_cast<std::uint32_t>(list_->indices.size());
    list_->indices.insert(list_->indices.end(), {base, base + 1, base + 2});
    Extend(texture, first, 3);
}

void UiDrawBuilder::Extend(const UiTexture* texture, std::uint32_t firstIndex,
                           std::uint32_t indexCount) {
    std::uint32_t textureId = texture != nullptr ? texture->id : 0;
    if (!list_->commands.empty()) {
        UiDrawCommand& last = list_->commands.back();
        // Only the last command is compared, which preserves draw order: textures A, B, A make
        // three commands. Growing the count suffices because the new indices directly follow that
        // command's own.
        if (last.texture == textureId && SameClip(last.clip, clip_)) {
            last.indexCount += indexCount;
            return;
        }
    }
    list_->commands.push_back({textureId, firstIndex, indexCount, clip_});
    // Each texture is listed once however many commands use it; a null texture draws with id 0 and
    // is not listed.
    if (texture != nullptr && std::find(list_->textures.begin(), list_->textures.end(), texture) ==
                                  list_->textures.end()) {
        list_->textures.push_back(texture);
    }
}

}  // namespace engine::ui
