#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    visitor.Field("fillClockwise", fillClockwise);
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
        if (fillMethod == FillMethod::Radial360) {
            AddRadial(builder, world, uv, texture, rgba, amount);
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

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// A point on the edge of the square [-1, 1]² in the direction of `degrees`
// (counter-clockwise from +x). Angles are measured in this square rather than
// in the rectangle, so a quarter fill always ends at an edge's midpoint
// whatever the image's aspect.
Vector2 SquareEdgePoint(float degrees) {
    float radians = degrees * kRadiansPerDegree;
    float x = std::cos(radians);
    float y = std::sin(radians);
    float reach = std::max(std::abs(x), std::abs(y));
    return {x / reach, y / reach};
}

// The square's corner at `degrees`, one of 45° + k × 90°, exactly.
Vector2 SquareCorner(float degrees) {
    float radians = degrees * kRadiansPerDegree;
    return {std::cos(radians) > 0 ? 1.0f : -1.0f, std::sin(radians) > 0 ? 1.0f : -1.0f};
}

}  // namespace

// A fan of triangles from the centre: the sweep's start point, every corner it
// passes and its end point, each consecutive pair on one edge, so the fan
// covers exactly the swept part of the rectangle.
void Image::AddRadial(UiDrawBuilder& builder, const Rect& world, const UvRect& uv,
                      const UiTexture* texture, std::uint32_t rgba, float amount) {
    constexpr std::array<float, 4> kOriginDegrees = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kOriginDegrees[static_cast<std::size_t>(std::clamp(fillOrigin, 0, 3))];
    const float turn = fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * amount;

    std::vector<Vector2> edge{SquareEdgePoint(start)};
    // Corners sit at 45° + k × 90°; walk them in the sweep's direction, the
    // next one strictly past the current angle each time.
    float travelled = 0;
    float at = start;
    while (true) {
        float k = (at - 45.0f) / 90.0f;
        float corner = (fillClockwise ? std::ceil(k) - 1.0f : std::floor(k) + 1.0f) * 90.0f + 45.0f;
        float step = std::abs(corner - at);
        if (travelled + step >= sweep) {
            break;
        }
        travelled += step;
        at = corner;
        edge.push_back(SquareCorner(at));
    }
    edge.push_back(SquareEdgePoint(start + turn * sweep));

    auto vertex = [&](Vector2 n) {
        float fx = (n.x + 1) * 0.5f;
        float fy = (n.y + 1) * 0.5f;
        // v runs downwards in the texture, y upwards on screen.
        return UiVertex{world.x + fx * world.width, world.y + fy * world.height,
                        uv.u0 + fx * (uv.u1 - uv.u0), uv.v1 - fy * (uv.v1 - uv.v0), rgba};
    };
    const UiVertex centre = vertex({0, 0});
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
        UiVertex a = vertex(edge[i]);
        UiVertex b = vertex(edge[i + 1]);
        if (fillClockwise) {
            builder.AddTriangle(centre, b, a, texture);
        } else {
            builder.AddTriangle(centre, a, b, texture);
        }
    }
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
