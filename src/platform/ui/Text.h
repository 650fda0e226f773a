#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiEnums.h"

namespace engine::ui {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text label drawn with a TrueType face. Glyphs are rasterised at the
// label's size on screen (font size × canvas scale), so text stays sharp at
// every resolution. The laid-out glyphs are kept until the text, size,
// rectangle or alignment change.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
  public:
    Text();
    void Fields(FieldVisitor& visitor) override;

    std::string text;
    // A font file or name; empty for the default sans face.
    std::string font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;

    // Size the text needs at its font size, in local units: the widest line
    // without wrapping, and the height of its lines wrapped to the rectangle
    // (or to `width`, for a layout that is about to give the label that width).
    float preferredWidth() const;
    float preferredHeight() const;
    float preferredHeight(float width) const;

    void Populate(UiDrawBuilder& builder, float alpha) override;

    // Screen point of the caret before code point `index` (the end when past
    // it) of the text as last laid out: x of the pen, y of the line's bottom.
    // Also the line height, for drawing a caret.
    Vector2 CaretPoint(std::size_t index, float& lineHeight);
    // Quads the last layout made (one per visible glyph with ink).
    std::size_t glyphQuadCount() const { return glyphs_.size(); }

  private:
    struct PlacedGlyph {
        Rect box;   // relative to the rectangle's lower-left corner, in pixels
        UvRect uv;  // in atlas pixels
    };
    struct LayoutKey {
        std::string text;
        int pixelSize = 0;
        float width = -1, height = -1;
        int alignment = 0, wrap = 0, truncate = 0;
        float lineSpacing = 0;
        std::string font;
        bool operator==(const LayoutKey&) const = default;
    };
    void Layout(Font& face, float width, float height);

    std::vector<PlacedGlyph> glyphs_;
    std::vector<Vector2> caretStops_;  // per code point, relative, line bottoms
    float caretLineHeight_ = 0;
    LayoutKey key_;
    Rect laidOutIn_;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::HorizontalWrapMode, {"Wrap", 0}, {"Overflow", 1})
ENGINE_ENUM(engine::ui::VerticalWrapMode, {"Truncate", 0}, {"Overflow", 1})
