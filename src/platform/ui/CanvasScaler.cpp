/*
 * Works out how many screen pixels one canvas unit covers, either from a fixed factor or from the
 * screen's size against a reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(CanvasScaler)

void CanvasScaler::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("uiScaleMode", uiScaleMode);
    visitor.Field("scaleFactor", scaleFactor);
    visitor.Field("referenceResolution", referenceResolution);
    visitor.Field("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
    // The logarithms below need positive ratios, so an empty screen or reference gives scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0) {
        return 1.0f;
    }
    float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 1600x600 screen against 800x600 has logs 1 and 0; match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine::ui
