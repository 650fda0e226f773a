/*
 * Reads and writes RGBA pictures through the stb libraries and compares two of them pixel by
 * pixel. Each step relies on a tightly packed buffer of width * height * 4 bytes: loading fills it
 * in one block copy, saving passes width * 4 as the row stride, and comparison reaches into both
 * images with the same coordinates.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

Image::Image(int w, int h)
    : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

Result<Image> Image::LoadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand the pixels to RGBA whatever the file holds, so the copy below
    // can take image.rgba.size() bytes; channels only receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        return Result<Image>::Fail(reason != nullptr ? reason : "cannot read the image", path);
    }
    Image image(w, h);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    return image;
}

Result<void> Image::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        return Result<void>::Fail("the image is empty", path);
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        return Result<void>::Fail("cannot write the image", path);
    }
    return Result<void>::Success();
}

ImageDifference CompareImages(const Image& actual, const Image& expected, int tolerance) {
    ImageDifference result;
    // The buffer sizes are compared too, since rgba is public and can be resized apart from width
    // and height.
    result.sameSize = actual.width == expected.width && actual.height == expected.height &&
                      actual.rgba.size() == expected.rgba.size();
    if (!result.sameSize) {
        return result;
    }
    result.picture = Image(actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* a = actual.Pixel(x, y);
            const std::uint8_t* e = expected.Pixel(x, y);
            int delta = 0;
            for (int c = 0; c < 4; ++c) {
                // The worst channel decides: (10, 20, 30, 255) against (12, 20, 25, 255) gives 5,
                // which counts as over at tolerance 4 but not at 5.
                delta = std::max(delta, std::abs(int(a[c]) - int(e[c])));
            }
            result.largestDelta = std::max(result.largestDelta, delta);
            std::uint8_t* d = result.picture.Pixel(x, y);
            if (delta > tolerance) {
                ++result.pixelsOver;
                d[0] = 255;
                d[1] = d[2] = 0;
            } else {
                // The expected picture, faded, so the red marks can be placed.
                d[0] = d[1] = d[2] = static_cast<std::uint8_t>((e[0] + e[1] + e[2]) / 12);
            }
            d[3] = 255;
        }
    }
    return result;
}

}  // namespace engine
