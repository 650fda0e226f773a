#pragma once

// Health and shield bars over damaged units. A unit gets a bar when it is
// first damaged and keeps it until it is gone or whole again.

#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class RectTransform;
class Slider;
}  // namespace engine::ui

namespace game {

class Unit;

// One bar, following its unit after all other per-frame work.
class UIUnitOverlay : public engine::Behaviour {
    ENGINE_COMPONENT(UIUnitOverlay)
  public:
    engine::Ref<Unit> unit;
    engine::Ref<engine::ui::Slider> sliderHP;
    engine::Ref<engine::ui::Slider> sliderShield;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    void SetUnit(Unit* target);
};

class UIUnitOverlayManager : public engine::Behaviour {
    ENGINE_COMPONENT(UIUnitOverlayManager)
  public:
    static inline engine::Ref<UIUnitOverlayManager> instance;
    static constexpr int kPoolSize = 20;

    std::vector<engine::Ref<Unit>> unitList;
    // The scene gives the first bar; the others are its clones.
    std::vector<engine::Ref<UIUnitOverlay>> unitOverlayList;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnUnitDamaged(Unit* unit);
    static void RemoveUnit(Unit* unit);

  private:
    UIUnitOverlay* FreeBar();
    engine::Subscription damagedSub;
};

}  // namespace game
