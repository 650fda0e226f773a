#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

// Clips drawing and pointer hits of everything below to this rectangle
// (scrolling lists, the open list of a dropdown).
class RectMask2D : public Behaviour {
    ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine::ui
