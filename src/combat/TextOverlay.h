#pragma once

#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace game {

class TextOverlay;
using TextOverlayHandler = std::function<void(const TextOverlay& overlay)>;

// A floating text over the battlefield. Making one with a message announces
// it: the battle screen shows what this event carries.
class TextOverlay {
  public:
    static inline ENGINE_NAMED_EVENT(TextOverlayHandler, onTextOverlayE);

    engine::Vector3 pos;
    std::string msg;
    float scale = 1;
    engine::Color color = engine::Color(1, 1, 1, 1);
    bool useColor = false;

    TextOverlay() = default;
    // Scatters the position by up to 0.75 on each axis, then raises the event.
    TextOverlay(const engine::Vector3& position, std::string message, const engine::Color& color,
                float scale);
};

}  // namespace game
