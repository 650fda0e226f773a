#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/SpriteCache.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Image)

void Image::Fields(FieldVisitor& visitor) {
    Graphic::Fields(visitor);
    visitor.Field("sprite", sprite);
    visitor.Field("spriteRect", spriteRect);
    visitor.Field("type", imageType);
    visitor.Field("border", border);
    visitor.Field("fillMethod", fillMethod);
    visitor.Field("fillOrigin", fillOrigin);
    visitor.Field("fillAmount", fillAmount);
}

void Image::Populate(UiDrawBuilder& builder, float alpha) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    Rect world = rt->worldRect();
    std::uint32_t rgba = DrawColor(alpha);
    if ((rgba >> 24) == 0 || world.width <= 0 || world.height <= 0) {
        return;
    }
    const UiTexture* texture = SpriteCache::Get(sprite);
    UvRect uv;
    if (texture != nullptr && spriteRect.z > 0 && spriteRect.w > 0) {
        float w = static_cast<float>(texture->width);
        float h = static_cast<float>(texture->height);
        uv = {spriteRect.x / w, spriteRect.y / h, (spriteRect.x + spriteRect.z) / w,
              (spriteRect.y + spriteRect.w) / h};
    }
    if (imageType == ImageType::Sliced && texture != nullptr) {
        AddSliced(builder, world, uv, *texture, rgba);
        return;
    }
    if (imageType == ImageType::Filled) {
        float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (amount <= 0) {
            return;
        }
        if (fillMethod == FillMethod::Horizontal) {
            float cut = world.width * amount;
            float du = (uv.u1 - uv.u0) * amount;
            if (fillOrigin == 0) {
                world.width = cut;
                uv.u1 = uv.u0 + du;
            } else {
                world.x = world.xMax() - cut;
                world.width = cut;
                uv.u0 = uv.u1 - du;
            }
        } else {
            float cut = world.height * amount;
            float dv = (uv.v1 - uv.v0) * amount;
            if (fillOrigin == 0) {
                world.height = cut;  // from the bottom: the texture's lower rows
                uv.v0 = uv.v1 - dv;
            } else {
                world.y = world.yMax() - cut;
                world.height = cut;
                uv.v1 = uv.v0 + dv;
            }
        }
    }
    builder.AddQuad(world, uv, rgba, texture);
}

void Image::AddSliced(UiDrawBuilder& builder, const Rect& world, const UvRect& uv,
                      const UiTexture& texture, std::uint32_t rgba) {
    Vector2 scale = rectTransform()->worldScale();
    // Borders in screen pixels, shrunk together when the rectangle is too small.
    float left = border.x * scale.x, right = border.z * scale.x;
    float bottom = border.y * scale.y, top = border.w * scale.y;
    float fitX = left + right > world.width ? world.width / (left + right) : 1.0f;
    float fitY = bottom + top > world.height ? world.height / (bottom + top) : 1.0f;
    left *= fitX;
    right *= fitX;
    bottom *= fitY;
    top *= fitY;
    float xs[4] = {world.x, world.x + left, world.xMax() - right, world.xMax()};
    float ys[4] = {world.y, world.y + bottom, world.yMax() - top, world.yMax()};
    float tw = static_cast<float>(texture.width);
    float th = static_cast<float>(texture.height);
    float us[4] = {uv.u0, uv.u0 + border.x / tw, uv.u1 - border.z / tw, uv.u1};
    // v grows downwards: the bottom row of quads samples the texture's last rows.
    float vs[4] = {uv.v1, uv.v1 - border.y / th, uv.v0 + border.w / th, uv.v0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (cell.width <= 0 || cell.height <= 0) {
                continue;
            }
            builder.AddQuad(cell, {us[col], vs[row + 1], us[col + 1], vs[row]}, rgba, &texture);
        }
    }
}

}  // namespace engine::ui
