#pragma once

#include <string>

#include "platform/math/Vector4.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A coloured rectangle, optionally textured with a sprite: a PNG under the
// asset folder, or a region of one (an atlas). Sliced images keep their
// borders at the sprite's pixel size and stretch the middle; filled images
// show `fillAmount` of themselves from the fill origin.
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    Image() = default;
    void Fields(FieldVisitor& visitor) override;

    // Asset path of the PNG; empty for a plain colour.
    std::string sprite;
    // Region of the PNG in pixels (x, y from the top-left, width, height);
    // zero width for the whole image.
    Vector4 spriteRect = {0, 0, 0, 0};
    ImageType imageType = ImageType::Simple;  // "type" in content files
    // Slice borders in sprite pixels: left, bottom, right, top.
    Vector4 border = {0, 0, 0, 0};
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
    // the bottom, 1 from the top. Radial360: the edge the sweep starts from,
    // 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    // Radial360 only: the sweep turns clockwise on screen (a cooldown overlay
    // that empties as `fillAmount` falls), or counter-clockwise.
    bool fillClockwise = true;

    void Populate(UiDrawBuilder& builder, float alpha) override;

  private:
    void AddRadial(UiDrawBuilder& builder, const Rect& world, const UvRect& uv,
                   const UiTexture* texture, std::uint32_t rgba, float amount);
    void AddSliced(UiDrawBuilder& builder, const Rect& world, const UvRect& uv,
                   const UiTexture& texture, std::uint32_t rgba);
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 2})
ENGINE_ENUM(engine::ui::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2})
