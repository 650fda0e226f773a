/*
 * Measures UTF-8 text and rasterises its glyphs with SDL_ttf. Get finds or builds a Font in a
 * process-wide table, starting the library and locating the file when first needed. GetGlyph
 * rasterises a code point once, trims it to its inked box and has Place pack it into the atlas in
 * rows called shelves. Failures are cached like successes, so text can still be measured and a
 * failed lookup is not repeated on each call. Reset destroys the fonts, so pointers from Get must
 * not be kept across it.
 */
#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/ui/SpriteCache.h"

namespace engine::ui {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kMaxAtlasHeight = 4096;

struct State {
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
    std::map<std::string, std::string> resolved;
    bool ttfReady = false;
    bool ttfFailed = false;
};
State& S() {
    static State state;
    return state;
}

// The file of a face: a path as given, else a name looked for in the game's
// font folder and the system's DejaVu folders.
std::string ResolveFontFile(std::string_view file) {
    std::string name = file.empty() ? "DejaVuSans" : std::string(file);
    auto cached = S().resolved.find(name);
    if (cached != S().resolved.end()) {
        return cached->second;
    }
    std::string withExt = name.ends_with(".ttf") ? name : name + ".ttf";
    // Tried in order, first match wins: "DejaVuSans-Bold" is tested as a path as it stands, then
    // as DejaVuSans-Bold.ttf in each font folder.
    const std::string candidates[] = {
        name,
        Assets::Root() + "/fonts/" + withExt,
        "/usr/share/fonts/truetype/dejavu/" + withExt,
        "/usr/share/fonts/TTF/" + withExt,
        "/usr/share/fonts/dejavu/" + withExt,
    };
    std::string found;
    for (const std::string& candidate : candidates) {
        // With an error code, an unreadable path counts as no match instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            found = candidate;
            break;
        }
    }
    // A miss is stored too, as an empty string, and Reset keeps this table, so a font file added
    // later is not noticed for a name already looked up.
    S().resolved[name] = found;
    return found;
}

bool EnsureTtf() {
    if (S().ttfReady) {
        return true;
    }
    // A failed start is remembered, so it is tried and logged only once.
    if (S().ttfFailed) {
        return false;
    }
    // The font library needs no video subsystem, so this works headless.
    if (TTF_Init() != 0) {
        Debug::LogWarning(std::string("text: the font library did not start: ") + TTF_GetError());
        S().ttfFailed = true;
        return false;
    }
    S().ttfReady = true;
    return true;
}

}  // namespace

// Needs i < text.size(). Each path moves i forward by at least one byte, which is what ends the
// callers' loops.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a stray
    // continuation byte or an invalid lead.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    if (extra <= 0) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // A sequence cut off by the end of the text swallows the rest as a single U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so C3 41 reads as U+FFFD and then
            // 'A'.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        NextCodePoint(text, i);
        ++count;
    }
    return count;
}

Font* Font::Get(std::string_view file, int pixelSize) {
    // Clamped before the key is made, so sizes 512 and 600 share one font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(std::string(file), pixelSize);
    auto it = S().fonts.find(key);
    if (it != S().fonts.end()) {
        return it->second.get();
    }
    TTF_Font* face = nullptr;
    if (EnsureTtf()) {
        std::string path = ResolveFontFile(file);
        if (path.empty()) {
            Debug::LogWarning("text: no font file found for '" + std::string(file) + "'");
        } else {
            face = TTF_OpenFont(path.c_str(), pixelSize);
            if (face == nullptr) {
                Debug::LogWarning("text: cannot open " + path + ": " + TTF_GetError());
            }
        }
    }
    // Built even without a face, so callers get a usable pointer and the same file and size are
    // not tried again before Reset.
    auto font = std::unique_ptr<Font>(new Font(face, pixelSize));
    Font* raw = font.get();
    S().fonts.emplace(std::move(key), std::move(font));
    return raw;
}

void Font::Reset() {
    S().fonts.clear();
}

Font::Font(TTF_Font* face, int pixelSize) : face_(face), pixelSize_(pixelSize) {
    if (face_ != nullptr) {
        ascent_ = static_cast<float>(TTF_FontAscent(face_));
        lineHeight_ = static_cast<float>(TTF_FontLineSkip(face_));
    } else {
        // Guessed metrics: at size 20, an ascent of 16 and a line height of 24.
        ascent_ = static_cast<float>(pixelSize) * 0.8f;
        lineHeight_ = static_cast<float>(pixelSize) * 1.2f;
    }
    atlas_.id = SpriteCache::NewTextureId();
    atlas_.width = kAtlasWidth;
    atlas_.height = 64;
    atlas_.rgba.assign(static_cast<std::size_t>(atlas_.width) * atlas_.height * 4, 0);
    // The top-left pixel stays opaque white: untextured quads can sample it.
    for (int k = 0; k < 4; ++k) {
        atlas_.rgba[static_cast<std::size_t>(k)] = 255;
    }
    atlas_.version = 1;
}

Font::~Font() {
    if (face_ != nullptr && S().ttfReady) {
        TTF_CloseFont(face_);
    }
}

// The reference stays valid while other glyphs are added, since unordered_map does not move its
// elements; it ends with the Font.
const Glyph& Font::GetGlyph(std::uint32_t codePoint) {
    auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) {
        return it->second;
    }
    Glyph glyph;
    if (face_ == nullptr) {
        glyph.advance = static_cast<float>(pixelSize_) * 0.55f;
        return glyphs_.emplace(codePoint, glyph).first->second;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face_, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        glyph.advance = static_cast<float>(advance);
    }
    // Space and control characters get an advance but no picture. The rest are rendered white, so
    // that a drawing colour can be multiplied in.
    SDL_Surface* rendered = codePoint > 0x20 ? TTF_RenderGlyph32_Blended(
                                                   face_, codePoint, SDL_Color{255, 255, 255, 255})
                                             : nullptr;
    if (rendered != nullptr) {
        // This format puts the bytes in R, G, B, A order on little-endian machines, hence the
        // alpha at offset 3 below.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (surface != nullptr) {
            // The surface spans the whole line height from the ascent down and
            // starts at the pen; keep only the box that holds ink.
            const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
            int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
            for (int y = 0; y < surface->h; ++y) {
                for (int x = 0; x < surface->w; ++x) {
                    if (pixels[y * surface->pitch + x * 4 + 3] != 0) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
                }
            }
            // x1 is still -1 when no pixel has ink; the glyph then keeps an empty box and only its
            // advance.
            if (x1 >= x0) {
                int w = x1 - x0 + 1;
                int h = y1 - y0 + 1;
                std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        alpha[static_cast<std::size_t>(y * w + x)] =
                            pixels[(y + y0) * surface->pitch + (x + x0) * 4 + 3];
                    }
                }
                glyph.left = x0;
                // The baseline lies `ascent_` rows down the surface: with ascent 16 and ink
                // starting at row 4, the top is 12 above the baseline.
                glyph.top = static_cast<int>(ascent_) - y0;
                Place(glyph, alpha.data(), w, h);
            }
            SDL_FreeSurface(surface);
        }
    }
    return glyphs_.emplace(codePoint, glyph).first->second;
}

// Fills the current shelf from left to right, with one empty pixel between glyphs. Shelves start
// at (1, 1), so the white pixel at (0, 0) is not overwritten. If there is no room, the glyph keeps
// zero width and height.
void Font::Place(Glyph& glyph, const std::uint8_t* alpha, int width, int height) {
    if (width + 2 > atlas_.width) {
        return;
    }
    // At shelfX_ 500 a glyph 12 wide would need 513 columns, so it opens a new shelf below the
    // tallest glyph of this one.
    if (shelfX_ + width + 1 > atlas_.width) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + 1 > atlas_.height) {
        if (atlas_.height * 2 > kMaxAtlasHeight) {
            Debug::LogWarning("text: the glyph atlas is full; a glyph is not drawn");
            return;
        }
        // Only the height doubles, from 64 up to 4096. With the row length unchanged, existing
        // pixels and glyph positions stay valid, but texture coordinates divided by the old height
        // do not.
        atlas_.height *= 2;
        atlas_.rgba.resize(static_cast<std::size_t>(atlas_.width) * atlas_.height * 4, 0);
    }
    glyph.width = width;
    glyph.height = height;
    glyph.atlasX = shelfX_;
    glyph.atlasY = shelfY_;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row =
            &atlas_.rgba[static_cast<std::size_t>(((shelfY_ + y) * atlas_.width + shelfX_) * 4)];
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = alpha[y * width + x];
        }
    }
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    // Tells holders of the texture that its pixels, and perhaps its height, have changed.
    ++atlas_.version;
}

float Font::Kerning(std::uint32_t previous, std::uint32_t next) {
    // A previous code point of 0 stands for the start of a line, where there is nothing to kern
    // against.
    if (face_ == nullptr || previous == 0) {
        return 0;
    }
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face_, previous, next));
}

float Font::MeasureWidth(std::string_view text) {
    float width = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = NextCodePoint(text, i);
        // GetGlyph rasterises glyphs not seen before, so measuring alone can grow the atlas and
        // change its version.
        width += Kerning(previous, cp) + GetGlyph(cp).advance;
        previous = cp;
    }
    return width;
}

}  // namespace engine::ui
