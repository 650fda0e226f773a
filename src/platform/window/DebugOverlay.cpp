/*
 * Turns lines of text into one draw list: a dark box first, then a light quad for each piece of a
 * letter. Text is laid out from the top down, while the list counts y from the bottom, so Build
 * flips each position with the screen height.
 */
#include "platform/window/DebugOverlay.h"

#include <stb_easy_font.h>

#include <algorithm>

namespace engine {

namespace {

constexpr float kScale = 2;  // the font is 7 pixels tall; doubled it reads well at 720p
constexpr float kLineHeight = 12 * kScale;
constexpr float kMargin = 8;

void AddQuad(ui::UiDrawList& list, float x0, float y0, float x1, float y1, std::uint32_t rgba) {
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    list.vertices.push_back({x0, y0, 0, 0, rgba});
    list.vertices.push_back({x1, y0, 0, 0, rgba});
    list.vertices.push_back({x1, y1, 0, 0, rgba});
    list.vertices.push_back({x0, y1, 0, 0, rgba});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// A moving average: each frame counts for a tenth. One frame of 0.1 s lifts 0.0167 to 0.025.
void DebugOverlay::AddFrameTime(double seconds) {
    smoothed_ = smoothed_ * 0.9 + seconds * 0.1;
}

const ui::UiDrawList& DebugOverlay::Build(int width, int height,
                                          const std::vector<std::string>& lines) {
    (void)width;
    list_.Clear();
    float widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(
            widest,
            static_cast<float>(stb_easy_font_width(const_cast<char*>(line.c_str()))) * kScale);
    }
    const float top = static_cast<float>(height) - kMargin;
    // Three lines give 24 * 3 + 8 = 80 pixels; at height 720 the box spans y 632 to 712.
    const float boxHeight = kLineHeight * static_cast<float>(lines.size()) + kMargin;
    AddQuad(list_, kMargin, top - boxHeight, kMargin * 2 + widest + kMargin, top, 0xB0201810u);
    // The font's quads: four vertices of x, y, z and a colour each, y downwards.
    static char buffer[60000];
    float lineTop = kMargin * 1.5f;
    for (const std::string& line : lines) {
        // The buffer is reused for each line, and text that does not fit in it is cut off.
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(line.c_str()), nullptr, buffer,
                                        sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q) {
            const float* quad = v + q * 16;
            // Vertices 0 and 2 are opposite corners, enough for an upright rectangle.
            float x0 = quad[0], y0 = quad[1], x1 = quad[8], y1 = quad[9];
            auto toX = [&](float x) { return kMargin * 2 + x * kScale; };
            auto toY = [&](float y) { return static_cast<float>(height) - (lineTop + y * kScale); };
            // y1 is the lower edge in the font's terms, so after the flip it becomes the smaller
            // y.
            AddQuad(list_, toX(x0), toY(y1), toX(x1), toY(y0), 0xFFE0F0FFu);
        }
        lineTop += kLineHeight;
    }
    list_.commands.push_back(
        {0, 0, static_cast<std::uint32_t>(list_.indices.size()), ui::UiClipRect{}});
    return list_;
}

}  // namespace engine
