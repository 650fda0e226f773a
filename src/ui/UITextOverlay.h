#pragma once

// Floating texts over units (damage, heals, effects), raised by the battle
// as TextOverlay records. They rise on the game clock, so they stop with
// the game.

#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class Text;
}

namespace game {

class TextOverlay;

class UITextOverlay : public engine::Behaviour {
    ENGINE_COMPONENT(UITextOverlay)
  public:
    static inline engine::Ref<UITextOverlay> instance;
    static constexpr int kPoolSize = 20;

    // The scene gives the first label; the others are its clones.
    std::vector<engine::Ref<engine::ui::Text>> textOverlayList;
    engine::Color defaultColor = engine::Color(1, 1, 1, 1);
    int defaultFontSize = 16;
    float textDuration = 0.5f;
    float durationMultiplier = 2;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnTextOverlay(const TextOverlay& overlay);

  private:
    engine::ui::Text* FreeLabel();
    engine::Routine OverlayRoutine(engine::Ref<engine::ui::Text> label, engine::Vector3 pos);

    engine::Subscription overlaySub;
};

}  // namespace game
