/*
 * Lists the scene's light, fog and shadow values for a visitor and looks up the ones in force.
 * Current searches on each call, so enabling or disabling a component counts from the next call.
 */
#include "platform/render/RenderSettings.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RenderSettings)

void RenderSettings::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("ambientLight", ambientLight);
    visitor.Field("fog", fog);
    visitor.Field("fogColor", fogColor);
    visitor.Field("fogStart", fogStart);
    visitor.Field("fogEnd", fogEnd);
    visitor.Field("shadowDistance", shadowDistance);
}

const RenderSettings& RenderSettings::Current() {
    for (RenderSettings* settings : FindObjectsOfType<RenderSettings>()) {
        if (settings->enabled()) {
            return *settings;
        }
    }
    return Defaults();
}

const RenderSettings& RenderSettings::Defaults() {
    // Built at the first call and shared by all later ones.
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace engine
