/*
 * Fills in a floating text and announces it from the constructor, so a caller can drop the object
 * at once, as Unit does with its temporaries.
 */
#include "combat/TextOverlay.h"

#include "platform/core/Random.h"

namespace game {

TextOverlay::TextOverlay(const engine::Vector3& position, std::string message,
                         const engine::Color& color, float scale)
    : msg(std::move(message)), scale(scale), color(color), useColor(true) {
    float dx = engine::Random::Range(-0.75f, 0.75f);
    float dy = engine::Random::Range(-0.75f, 0.75f);
    float dz = engine::Random::Range(-0.75f, 0.75f);
    pos = position + engine::Vector3(dx, dy, dz);
    // Raised last, when pos is final. A listener that needs the text later must copy it.
    onTextOverlayE.Raise(*this);
}

}  // namespace game
