/*
 * Decodes PNG files into RGBA textures and keeps them by path, so Get reads a given path once
 * until Reset. The cache owns the textures: pointers from Get stay valid while others are added,
 * but not after Reset. Failed loads are remembered as well, as null entries.
 */
#include "platform/ui/SpriteCache.h"

#include <map>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

// The decoder is compiled into this file alone, with internal linkage, so it
// cannot clash with another copy elsewhere in the program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine::ui {

namespace {
struct State {
    // The transparent comparator lets Get look up a string_view without building a string.
    std::map<std::string, std::unique_ptr<UiTexture>, std::less<>> textures;
    std::uint32_t nextId = 1;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

std::uint32_t SpriteCache::NewTextureId() {
    return S().nextId++;
}

Result<UiTexture> SpriteCache::LoadPng(const std::string& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four channels whatever the file holds, so the buffer is width *
    // height * 4 bytes: 24 for a 2 by 3 image.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return Result<UiTexture>::Fail(stbi_failure_reason(), file);
    }
    UiTexture texture;
    texture.width = width;
    texture.height = height;
    texture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    texture.version = 1;
    stbi_image_free(pixels);
    return texture;
}

const UiTexture* SpriteCache::Get(std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    auto it = S().textures.find(path);
    if (it != S().textures.end()) {
        return it->second.get();
    }
    std::unique_ptr<UiTexture> texture;
    Result<UiTexture> loaded = LoadPng(Assets::Root() + "/" + std::string(path));
    if (loaded.ok()) {
        texture = std::make_unique<UiTexture>(std::move(loaded.value()));
        texture->id = NewTextureId();
    } else {
        Debug::LogWarning("interface image '" + std::string(path) +
                          "' could not be read: " + loaded.error().ToString());
    }
    // Taken before the move below empties the unique_ptr.
    const UiTexture* result = texture.get();
    // A null entry is stored after a failure too, so the file is not retried and the warning not
    // repeated on every call.
    S().textures.emplace(std::string(path), std::move(texture));
    return result;
}

void SpriteCache::Reset() {
    // The id counter carries on, so a texture loaded again gets a fresh id.
    S().textures.clear();
}

}  // namespace engine::ui
