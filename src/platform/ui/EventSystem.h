#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

// Runs the interface's pointer input once per frame, before every other
// behaviour's Update: lays the canvases out for the current screen, then
// turns this frame's touches and mouse into enter, exit, down, up, click and
// drag events. One per scene is enough; a second one in the same frame does
// nothing.
class EventSystem : public Behaviour {
    ENGINE_COMPONENT(EventSystem)
  public:
    static constexpr int executionOrder = -32000;
    void Update() override;
};

}  // namespace engine::ui
