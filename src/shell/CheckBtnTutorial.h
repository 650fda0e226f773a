#pragma once

// Shows the upgrade screen's tabs of the tower kinds the campaign has opened,
// by the same rule that gives the battle its build buttons: Laser from the
// fourth level on, then Bomb, Sunray and Beam.

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"

namespace game {

class CheckBtnTutorial : public engine::Behaviour {
    ENGINE_COMPONENT(CheckBtnTutorial)
  public:
    // The tabs of the four kinds that open with the campaign, in that order.
    engine::Ref<engine::GameObject> btnLaser;
    engine::Ref<engine::GameObject> btnBomb;
    engine::Ref<engine::GameObject> btnSunray;
    engine::Ref<engine::GameObject> btnBeam;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // How many of the four tabs show when the last unlocked campaign level
    // has the number c: none for 0 to 3, one for 4 to 6, two for 7 to 9, three
    // for 10 to 14, all four from 15 on and for a number the table has not
    // (as the battle then opens every kind).
    static int ShownLateTabs(int lastUnlockedLevel);
};

}  // namespace game
