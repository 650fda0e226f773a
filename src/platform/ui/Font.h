#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiDrawList.h"

struct _TTF_Font;

namespace engine::ui {

// One glyph in the atlas: its box relative to the pen on the baseline (y up)
// and its place in the atlas in pixels.
struct Glyph {
    float advance = 0;
    int left = 0, top = 0;  // box's left edge and top edge, from the pen
    int width = 0, height = 0;
    int atlasX = 0, atlasY = 0;
};

// A TrueType face at one pixel size, with the glyphs drawn so far packed into
// an RGBA atlas (white, coverage in alpha). Measuring needs no window. When
// the face cannot be opened, metrics fall back to a fixed-width guess and no
// glyphs are drawn, so layouts still work.
class Font {
  public:
    // The face named by `file` (empty: the default sans face; a bare name like
    // "DejaVuSans-Bold" is searched in the font folders) at a pixel size.
    // Cached for the process.
    static Font* Get(std::string_view file, int pixelSize);
    static void Reset();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    bool hasFace() const { return face_ != nullptr; }

    // The glyph of a code point, drawn into the atlas on first use.
    const Glyph& GetGlyph(std::uint32_t codePoint);
    float Kerning(std::uint32_t previous, std::uint32_t next);
    // Width of a line of UTF-8 text in pixels.
    float MeasureWidth(std::string_view text);

    // Grows in height when full; its version changes with every new glyph.
    const UiTexture& atlas() const { return atlas_; }

  private:
    Font(_TTF_Font* face, int pixelSize);
    void Place(Glyph& glyph, const std::uint8_t* alpha, int width, int height);

    _TTF_Font* face_ = nullptr;
    int pixelSize_ = 0;
    float ascent_ = 0;
    float lineHeight_ = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    UiTexture atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

// Decodes one code point of UTF-8 at `i` and moves past it; bad bytes read as U+FFFD.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i);
// The number of code points in UTF-8 text.
std::size_t CodePointCount(std::string_view text);

}  // namespace engine::ui
