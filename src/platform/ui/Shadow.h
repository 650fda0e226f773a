#pragma once

#include <array>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

// Makes the Text on the same object draw its glyphs once more behind
// itself, moved by `effectDistance` and in `effectColor`, so a label stays
// readable over a busy battlefield. The copy reuses the text's glyph quads:
// no texture of its own. The distance is in canvas units (pixels at the
// reference resolution) and grows with the canvas scale; y is up, so
// [1, -1] drops the copy to the lower right. The copy's alpha is the
// effect colour's times the text's.
// Where an effect's copies go, in canvas units, drawn in this order: a
// fixed array, as labels are drawn every frame and must not allocate.
struct EffectOffsets {
    std::array<Vector2, 8> at{};
    int count = 0;
    const Vector2* begin() const { return at.data(); }
    const Vector2* end() const { return at.data() + count; }
};

class Shadow : public Behaviour {
    ENGINE_COMPONENT(Shadow)
  public:
    void Fields(FieldVisitor& visitor) override;

    Color effectColor = {0, 0, 0, 0.5f};
    Vector2 effectDistance = {1, -1};

    virtual EffectOffsets Offsets() const;
};

}  // namespace engine::ui
