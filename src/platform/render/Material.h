#pragma once

#include <string>
#include <string_view>

#include "platform/core/FieldVisitor.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace engine {

// How a material is shaded and blended.
enum class ShaderKind {
    Lit = 0,          // diffuse light from the sun, ambient light, shadows, fog
    Unlit = 1,        // colour and texture only, fog
    Transparent = 2,  // lit, alpha-blended, drawn back to front after the opaque queue
    Additive = 3,     // unlit, added onto what is behind (glows, beams, sparks)
};

// The look of a renderer: a shading kind, colour properties by name and a main
// texture with offset and scale. Materials are values: every renderer holds its
// own copy, so writing to one never changes another (a clone starts with the
// template's values). The renderer batches draws that share mesh, shading and
// texture whatever their colours, which travel per instance.
//
// Colour properties: "_Color" (the base colour) and "_TintColor" (a tint used
// by effects; both start white). The drawn colour is their product.
// Texture properties: "_MainTex" only.
class Material {
  public:
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white();
    Color tintColor = Color::white();
    // An image under the asset folder ("textures/beam.png") or a built-in
    // one: "builtin/white", "builtin/grid", "builtin/soft" (a round soft dot),
    // "builtin/beam" (a bright stripe across v). Empty means plain white.
    std::string mainTexture;
    Vector2 mainTextureOffset = Vector2(0, 0);
    Vector2 mainTextureScale = Vector2(1, 1);

    void Fields(FieldVisitor& visitor);

    bool HasProperty(std::string_view name) const;
    // Unknown names log a warning and leave the material unchanged (reads give
    // white, or zero offset and unit scale).
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    Vector2 GetTextureScale(std::string_view name) const;

    // The colour the shaders multiply with the texture.
    Color drawColor() const { return color * tintColor; }
    bool isTransparent() const {
        return shader == ShaderKind::Transparent || shader == ShaderKind::Additive;
    }
};

}  // namespace engine

ENGINE_ENUM(engine::ShaderKind, {"Lit", 0}, {"Unlit", 1}, {"Transparent", 2}, {"Additive", 3})
