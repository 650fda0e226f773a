/*
 * Turns a label's string into textured quads and caret positions. Populate derives a pixel size
 * from the font size and world scale and, when the layout key differs, calls Layout, which splits
 * the text with BreakLines and stores glyph boxes and caret stops relative to the rectangle's
 * lower-left corner. Populate then adds the world position and emits the boxes through the draw
 * builder. CaretPoint reads the stops that remain from the last Populate, so it reflects a text
 * change only after that has run. The preferred sizes run BreakLines at the unscaled font size and
 * leave the stored layout alone.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Shadow.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Text)

namespace {

// One laid-out line as a half-open byte range. A newline or the space a line wraps at belongs to
// neither neighbour, so one line's end and the next line's begin can differ by that character.
struct Line {
    std::size_t begin = 0, end = 0;  // bytes of the text
    float width = 0;
};

// Breaks text into lines at newlines and, when maxWidth > 0, greedily at
// spaces; a word wider than a line is broken between characters.
std::vector<Line> BreakLines(Font& face, std::string_view text, float maxWidth) {
    std::vector<Line> lines;
    Line line;
    std::size_t lastSpace = std::string_view::npos;  // byte of the last space on the line
    float widthAtSpace = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint moves i past the character, so the character's first byte has to be kept
        // for cutting the line.
        std::size_t at = i;
        std::uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            line.end = at;
            lines.push_back(line);
            line = Line{i, i, 0};
            lastSpace = std::string_view::npos;
            previous = 0;
            continue;
        }
        float advance = face.Kerning(previous, cp) + face.GetGlyph(cp).advance;
        // A space never forces a break, so it may hang past the edge, and the test against
        // line.begin puts at least one character on each line even when it is wider than maxWidth.
        // With maxWidth 50 and characters 10 wide, "abc defg" overflows at 'e' (50 + 10): the
        // first line becomes "abc" with width 30, and the next starts at 'd' with width 10 before
        // 'e' is added.
        if (maxWidth > 0 && cp != ' ' && line.width + advance > maxWidth && at > line.begin) {
            if (lastSpace != std::string_view::npos) {
                // Wrap at the last space: it is dropped, the rest moves down.
                Line done{line.begin, lastSpace, widthAtSpace};
                lines.push_back(done);
                line.begin = lastSpace + 1;
                // Only the part before the current character is measured, because that character's
                // advance is added at the end of the loop body.
                line.width = face.MeasureWidth(text.substr(line.begin, at - line.begin));
            } else {
                line.end = at;
                lines.push_back(line);
                line = Line{at, at, 0};
            }
            lastSpace = std::string_view::npos;
            previous = 0;
            advance = face.GetGlyph(cp).advance;
        }
        if (cp == ' ') {
            lastSpace = at;
            // Taken before the space is added, so a line wrapped here is aligned without the
            // dropped space.
            widthAtSpace = line.width;
        }
        line.width += advance;
        previous = cp;
    }
    // The last line is added unconditionally: empty text gives one empty line, and "a\n" gives two
    // lines.
    line.end = text.size();
    lines.push_back(line);
    return lines;
}

}  // namespace

Text::Text() {
    color = Color(0.1f, 0.1f, 0.1f, 1.0f);
}

void Text::Fields(FieldVisitor& visitor) {
    Graphic::Fields(visitor);
    visitor.Field("text", text);
    visitor.Field("font", font);
    visitor.Field("fontSize", fontSize);
    visitor.Field("alignment", alignment);
    visitor.Field("horizontalOverflow", horizontalOverflow);
    visitor.Field("verticalOverflow", verticalOverflow);
    visitor.Field("lineSpacing", lineSpacing);
}

float Text::preferredWidth() const {
    Font* face = Font::Get(font, fontSize);
    float widest = 0;
    // A width of 0 turns wrapping off, so only newlines split the text here.
    for (const Line& line : BreakLines(*face, text, 0)) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // Without a rectangle the width is 0, which counts the lines unwrapped.
    return preferredHeight(rt != nullptr ? rt->rect().width : 0);
}

float Text::preferredHeight(float width) const {
    Font* face = Font::Get(font, fontSize);
    float wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap ? width : 0;
    std::size_t lines = BreakLines(*face, text, wrapWidth).size();
    return static_cast<float>(lines) * face->lineHeight() * lineSpacing;
}

void Text::Layout(Font& face, float width, float height) {
    glyphs_.clear();
    caretStops_.clear();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<Line> lines = BreakLines(face, text, wrap ? width : 0);
    float lineHeight = std::round(face.lineHeight() * lineSpacing);
    caretLineHeight_ = lineHeight;
    std::size_t visible = lines.size();
    if (verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0) {
        // The small addend keeps a line when division lands just under a whole number: height
        // 59.99 with lines of 20 gives 2.9995, which still counts as 3.
        visible = std::min(visible, static_cast<std::size_t>(height / lineHeight + 0.001f));
    }
    float total = static_cast<float>(visible) * lineHeight;
    // Measured upwards from the rectangle's bottom. With height 50 and two visible lines of 20,
    // the top of the block is at 50 for upper, 45 for middle and 40 for lower anchors.
    float blockTop = std::round(height - (height - total) * AnchorDown(alignment));
    // Lines beyond the visible count are walked too: they add no glyphs, but their caret stops
    // keep the stop index equal to the code point index in the whole text.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float lineBottom = blockTop - static_cast<float>(n + 1) * lineHeight;
        float baseline = blockTop - static_cast<float>(n) * lineHeight - std::round(face.ascent());
        float pen = std::round((width - line.width) * AnchorX(alignment));
        std::uint32_t previous = 0;
        std::string_view part(text.data() + line.begin, line.end - line.begin);
        for (std::size_t i = 0; i < part.size();) {
            std::uint32_t cp = NextCodePoint(part, i);
            pen += face.Kerning(previous, cp);
            // Recorded after kerning and before the advance, so the caret stands directly in front
            // of this character.
            caretStops_.push_back({pen, lineBottom});
            const Glyph& g = face.GetGlyph(cp);
            if (n < visible && g.width > 0) {
                float x = pen + static_cast<float>(g.left);
                float top = baseline + static_cast<float>(g.top);
                PlacedGlyph placed;
                placed.box = {x, top - static_cast<float>(g.height), static_cast<float>(g.width),
                              static_cast<float>(g.height)};
                placed.uv = {static_cast<float>(g.atlasX), static_cast<float>(g.atlasY),
                             static_cast<float>(g.atlasX + g.width),
                             static_cast<float>(g.atlasY + g.height)};
                glyphs_.push_back(placed);
            }
            pen += g.advance;
            previous = cp;
        }
        // The newline or wrapping space after a line, and the very end, give
        // the caret a stop at the line's end.
        if (n + 1 < lines.size()) {
            // The gap is one code point after a newline or a wrapping space and none where a word
            // was split. "ab\ncd" thus gets six stops: one for each of its five code points and
            // one for the end.
            std::size_t gap = CodePointCount(
                std::string_view(text).substr(line.end, lines[n + 1].begin - line.end));
            for (std::size_t k = 0; k < gap; ++k) {
                caretStops_.push_back({pen, lineBottom});
            }
        } else {
            caretStops_.push_back({pen, lineBottom});
        }
    }
}

void Text::Populate(UiDrawBuilder& builder, float alpha) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    Rect world = rt->worldRect();
    int pixelSize =
        static_cast<int>(std::lround(static_cast<float>(fontSize) * rt->worldScale().y));
    if (pixelSize < 1 || text.empty()) {
        glyphs_.clear();
        // With nothing to lay out, a single stop remains, so the caret still follows the
        // horizontal alignment.
        caretStops_.assign(1, {std::round(world.width * AnchorX(alignment)), 0});
        laidOutIn_ = world;
        return;
    }
    Font* face = Font::Get(font, pixelSize);
    // The key holds the rectangle's size but not its position, because the stored boxes are
    // relative: a label that only moves keeps its layout.
    LayoutKey key{text,
                  pixelSize,
                  world.width,
                  world.height,
                  static_cast<int>(alignment),
                  static_cast<int>(horizontalOverflow),
                  static_cast<int>(verticalOverflow),
                  lineSpacing,
                  font};
    if (!(key == key_)) {
        Layout(*face, world.width, world.height);
        key_ = std::move(key);
    }
    laidOutIn_ = world;
    Vector2 origin{std::round(world.x), std::round(world.y)};
    std::uint32_t rgba = DrawColor(alpha);
    // Texture coordinates are kept in atlas pixels: the atlas may have grown
    // since the layout, and dividing here keeps them right.
    const float sx = 1.0f / static_cast<float>(face->atlas().width);
    const float sy = 1.0f / static_cast<float>(face->atlas().height);
    // Draws the whole label once at a given position. Ten glyphs with one effect that yields four
    // offsets therefore come to fifty quads.
    auto drawGlyphs = [&](Vector2 at, std::uint32_t colour) {
        for (const PlacedGlyph& g : glyphs_) {
            builder.AddQuad({g.box.x + at.x, g.box.y + at.y, g.box.width, g.box.height},
                            {g.uv.u0 * sx, g.uv.v0 * sy, g.uv.u1 * sx, g.uv.v1 * sy}, colour,
                            &face->atlas());
        }
    };
    // Shadows and outlines go behind the text, in the order their components
    // sit on the object, and fade with it.
    const float textAlpha = static_cast<float>(rgba >> 24) / 255.0f;
    const Vector2 scale = rt->worldScale();
    for (const Shadow* effect : gameObject()->GetComponents<Shadow>()) {
        if (!effect->enabled()) {
            continue;
        }
        Color tinted = effect->effectColor;
        // Alpha was read from the top byte of the packed text colour, so the fade passed to
        // Populate reaches the effects as well.
        tinted.a *= textAlpha;
        const std::uint32_t colour = PackColor(tinted);
        for (Vector2 offset : effect->Offsets()) {
            drawGlyphs({origin.x + offset.x * scale.x, origin.y + offset.y * scale.y}, colour);
        }
    }
    drawGlyphs(origin, rgba);
}

Vector2 Text::CaretPoint(std::size_t index, float& lineHeight) {
    lineHeight = caretLineHeight_;
    Vector2 origin{std::round(laidOutIn_.x), std::round(laidOutIn_.y)};
    if (caretStops_.empty()) {
        return origin;
    }
    // Indices past the end fall on the last stop, which Layout places after the final character.
    index = std::min(index, caretStops_.size() - 1);
    return origin + caretStops_[index];
}

}  // namespace engine::ui
