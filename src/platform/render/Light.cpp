/*
 * Hands the light's settings to field visitors, and finds the sun by a fresh scan at each call,
 * giving nullptr when no light is enabled.
 */
#include "platform/render/Light.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light)

void Light::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("color", color);
    visitor.Field("intensity", intensity);
    visitor.Field("shadows", shadows);
    visitor.Field("shadowStrength", shadowStrength);
}

Light* Light::main() {
    for (Light* light : FindObjectsOfType<Light>()) {
        if (light->enabled()) {
            return light;
        }
    }
    return nullptr;
}

}  // namespace engine
