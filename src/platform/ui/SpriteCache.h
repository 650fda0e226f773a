#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/ui/UiDrawList.h"

namespace engine::ui {

// Images the interface draws, loaded from PNG files under the asset folder
// once per process and kept as textures for the renderer.
class SpriteCache {
  public:
    // The texture of an asset path ("ui/sprites/panel.png"), or nullptr (with a
    // warning, once per path) when it cannot be read.
    static const UiTexture* Get(std::string_view path);
    static Result<UiTexture> LoadPng(const std::string& file);
    // A texture id no other interface texture uses.
    static std::uint32_t NewTextureId();
    static void Reset();
};

}  // namespace engine::ui
