#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

// RGBA pixels, 8 bits a channel, top row first: screenshots, textures and
// golden images.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int width, int height);

    std::uint8_t* Pixel(int x, int y) {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }

    static Result<Image> LoadPng(const std::string& path);
    Result<void> SavePng(const std::string& path) const;
};

// How two images of the same size differ: the count of pixels where some
// channel differs by more than the tolerance, the largest channel difference,
// and a picture of the differences (red where over the tolerance).
struct ImageDifference {
    bool sameSize = false;
    int pixelsOver = 0;
    int largestDelta = 0;
    Image picture;
};

ImageDifference CompareImages(const Image& actual, const Image& expected, int tolerance);

}  // namespace engine
