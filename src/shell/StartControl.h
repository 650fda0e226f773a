#pragma once

// The start screen's control. So far it does what every installation needs
// once: on its first start it writes the first-start value of every profile
// key, so that each later screen finds its key set.

#include <chrono>

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace game {

class StartControl : public engine::Behaviour {
    ENGINE_COMPONENT(StartControl)
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    void Awake() override;

    // When the save store has no "Gear", writes every first-start value: the
    // 34 tower upgrade levels and the ability's four as 0, "Tutorial",
    // "KeyHighScore" and "Gear" 0, the flags false and "KeyLastDay" `now`.
    // "Gear" goes last, and only when the others were saved, so a first start
    // cut short is done again the next time. True when it wrote them.
    static bool InitFirstStart(TimePoint now = std::chrono::system_clock::now());
};

}  // namespace game
