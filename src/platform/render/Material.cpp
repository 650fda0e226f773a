/*
 * Reads and writes a material's colours and texture placement by property name, and lists its
 * fields for visitors. The accessors compare the name, case included, with the ones they know; any
 * other goes to WarnUnknown, after which a setter has changed nothing and a getter returns a
 * neutral value.
 */
#include "platform/render/Material.h"

#include <string>

#include "platform/core/Debug.h"

namespace engine {

void Material::Fields(FieldVisitor& visitor) {
    visitor.Field("shader", shader);
    visitor.Field("_Color", color);
    visitor.Field("_TintColor", tintColor);
    visitor.Field("_MainTex", mainTexture);
    // Offset and scale are visited under names of their own, while the accessors below reach them
    // through "_MainTex".
    visitor.Field("mainTextureOffset", mainTextureOffset);
    visitor.Field("mainTextureScale", mainTextureScale);
}

namespace {

void WarnUnknown(std::string_view what, std::string_view name) {
    Debug::LogWarning("Material has no " + std::string(what) + " property \"" + std::string(name) +
                      "\"");
}

}  // namespace

bool Material::HasProperty(std::string_view name) const {
    // True does not mean that every accessor takes the name: "_MainTex" passes here, yet GetColor
    // warns about it. A property added to the accessors has to be added here as well.
    return name == "_Color" || name == "_TintColor" || name == "_MainTex";
}

void Material::SetColor(std::string_view name, const Color& value) {
    if (name == "_Color") {
        color = value;
    } else if (name == "_TintColor") {
        tintColor = value;
    } else {
        WarnUnknown("colour", name);
    }
}

Color Material::GetColor(std::string_view name) const {
    if (name == "_Color") {
        return color;
    }
    if (name == "_TintColor") {
        return tintColor;
    }
    WarnUnknown("colour", name);
    return Color::white();
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    if (name == "_MainTex") {
        mainTextureOffset = offset;
    } else {
        WarnUnknown("texture", name);
    }
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    if (name == "_MainTex") {
        mainTextureScale = scale;
    } else {
        WarnUnknown("texture", name);
    }
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    if (name == "_MainTex") {
        return mainTextureOffset;
    }
    WarnUnknown("texture", name);
    return Vector2(0, 0);
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    if (name == "_MainTex") {
        return mainTextureScale;
    }
    WarnUnknown("texture", name);
    // One is the neutral scale; zero would collapse all texture coordinates onto a single point.
    return Vector2(1, 1);
}

}  // namespace engine
