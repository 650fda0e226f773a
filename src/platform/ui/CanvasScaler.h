#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// How big a canvas unit is on screen. Constant pixel size: `scaleFactor`
// pixels per unit. Scale with screen size: the canvas keeps the reference
// resolution's size in units, matching the screen's width (match 0), height
// (match 1) or a blend between, taken on a logarithmic scale so that a screen
// twice as wide and half as high keeps scale 1 at match 0.5. The mode may
// change at run time; the next layout uses it.
class CanvasScaler : public Behaviour {
    ENGINE_COMPONENT(CanvasScaler)
  public:
    void Fields(FieldVisitor& visitor) override;

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution = {800, 600};
    float matchWidthOrHeight = 0.0f;

    // Pixels per canvas unit for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})
