#pragma once

// The head-up display: life, wave, level name, the countdown to the next
// wave, one item per resource, and the buttons for the next wave,
// fast-forward, the perk menu and the menu.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "ui/UIObject.h"

namespace engine::ui {
class Text;
}

namespace game {

class UIHUD : public engine::Behaviour {
    ENGINE_COMPONENT(UIHUD)
  public:
    static inline engine::Ref<UIHUD> instance;

    engine::Ref<engine::ui::Text> txtLife;
    engine::Ref<engine::ui::Text> txtWave;
    engine::Ref<engine::ui::Text> txtLvname;
    engine::Ref<engine::ui::Text> txtTimer;
    // One per resource; the scene gives the first, the others are its clones.
    std::vector<UIObject> rscItemList;
    UIButton butSpawn;
    // Where the spawn button returns: its anchored position (z 0), since a
    // rectangle's anchors, not its local position, keep it in its corner
    // whatever the screen size; a plain transform's local position.
    engine::Vector3 butSpawnDefaultPos;
    UIButton butFF;
    engine::Ref<engine::GameObject> butPerkMenuObj;
    // The menu button, wired to the pause toggle like the other buttons.
    engine::Ref<engine::GameObject> butMenuObj;

    // Where the spawn button waits while no wave may be called.
    static constexpr engine::Vector3 kParkedPos = {0, 99999, 0};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void OnSpawnButton();
    static void OnFFButton();
    static void OnPerkButton();
    static void OnMenuButton();

    // The countdown's text for a time to the next wave ("" when there is none).
    static std::string TimerText(float timeToNextSpawn);

  private:
    void OnLife(int valueChanged);
    void OnNewWave(int waveID);
    void OnEnableSpawn();
    void OnResource(const std::vector<int>& valueChangedList);
    void OnFastForward(bool ff);
    void ParkSpawnButton();

    std::vector<engine::Subscription> subscriptions;
    std::vector<engine::Subscription> buttonSubscriptions;
};

}  // namespace game
