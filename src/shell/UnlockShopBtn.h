#pragma once

// A marker of the upgrade screen: as the screen starts it raises the stored
// tutorial progress ("Tutorial") to its own number, never lowers it.

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace game {

class UnlockShopBtn : public engine::Behaviour {
    ENGINE_COMPONENT(UnlockShopBtn)
  public:
    int NumUnlock = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace game
