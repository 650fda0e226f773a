/*
 * Computes small square textures pixel by pixel and recognises their names by prefix. Each pixel
 * starts as opaque white, and a known name changes its grey value or its alpha, so an unmatched
 * name gives a white image.
 */
#include "platform/render/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"

namespace engine {

bool IsBuiltinTexture(std::string_view name) {
    // Searching back from position 0 tests only the start of the name.
    return name.rfind("builtin/", 0) == 0;
}

Image BuiltinTexture(const std::string& name) {
    const int size = 64;
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            // Sampled at pixel centres, which keeps the pattern symmetric.
            float u = (static_cast<float>(x) + 0.5f) / size;
            float v = (static_cast<float>(y) + 0.5f) / size;
            float value = 1, alpha = 1;
            if (name == "builtin/grid") {
                // A light tile with a thin darker border: one tile per texture repeat.
                bool line = x < 2 || y < 2 || x >= size - 1 || y >= size - 1;
                // Inside the border, 8-pixel squares alternate between 0.95 and 0.92.
                value = line ? 0.72f : 0.95f - 0.03f * static_cast<float>(((x / 8) + (y / 8)) % 2);
            } else if (name == "builtin/soft") {
                // 0 at the centre and 1 at the edge midpoints; the corners exceed 1 and clamp to
                // transparent.
                float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
                alpha = std::clamp(1 - d, 0.0f, 1.0f);
                alpha *= alpha;
            } else if (name == "builtin/beam") {
                // Bright across the middle of v, with pulses along u that
                // show when the texture scrolls.
                float across = std::exp(-std::pow((v - 0.5f) * 5, 2));
                // Two whole waves across u, so the repeat has no seam.
                float along = 0.65f + 0.35f * std::cos(u * 2 * Mathf::PI * 2);
                alpha = std::clamp(across * along, 0.0f, 1.0f);
            }
            auto byte = [](float f) {
                // Adding 0.5 rounds to nearest: 0.5 becomes 128.
                return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f);
            };
            p[0] = p[1] = p[2] = byte(value);
            p[3] = byte(alpha);
        }
    }
    return image;
}

}  // namespace engine
