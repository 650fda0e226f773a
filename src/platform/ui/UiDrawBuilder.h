#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace engine::ui {

// Texture coordinates of a quad: u0,v0 at the top-left, u1,v1 at the bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Packs a colour into the draw list's byte order (red in the lowest byte).
std::uint32_t PackColor(const Color& color);

// Appends quads to a draw list, merging consecutive quads that share a
// texture and a clip rectangle into one command.
class UiDrawBuilder {
  public:
    void Begin(UiDrawList& list);
    // Clipping for the following quads; a rectangle of width 0 turns it off.
    void SetClip(const UiClipRect& clip) { clip_ = clip; }
    const UiClipRect& clip() const { return clip_; }
    // A quad in screen pixels (origin bottom-left).
    void AddQuad(const Rect& screen, const UvRect& uv, std::uint32_t rgba,
                 const UiTexture* texture);
    // One triangle of vertices in screen pixels, counter-clockwise.
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                     const UiTexture* texture);
    std::size_t quadCount() const { return quads_; }

  private:
    // Extends the last command by the indices just added, or starts a new one
    // when the texture or the clip rectangle changes.
    void Extend(const UiTexture* texture, std::uint32_t firstIndex, std::uint32_t indexCount);

    UiDrawList* list_ = nullptr;
    UiClipRect clip_;
    std::size_t quads_ = 0;
};

}  // namespace engine::ui
