/*
 * Turns battle events into labels and button states, and button presses into battle commands.
 * Rampart's events reach the private handlers, which mostly ignore the amount they are sent and
 * read the current totals back from GameControl, SpawnManager and ResourceManager. The countdown
 * is polled in Update instead. Presses go to static handlers, which pass them on to SpawnManager,
 * GameControl and UIMainControl. Start must record the spawn button's home position before the
 * button is first parked.
 */
#include "ui/UIHUD.h"

#include <cmath>
#include <cstdio>

#include "battle/GameControl.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "combat/PerkManager.h"
#include "platform/scene/Scene.h"
#include "platform/store/LevelStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIHUD)

namespace {

// A label whose reference yields null is skipped, so a scene may leave a text out.
void SetText(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.get()) {
        t->text = std::move(text);
    }
}

// The level being played: the store's current level, or the scene's own name
// when the scene was loaded without the store.
std::string CurrentLevelName() {
    std::string name = engine::LevelStore::GetCurrentLevelName();
    if (name.empty()) {
        if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) {
            name = scene->name();
        }
    }
    return name;
}

}  // namespace

void UIHUD::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("txtLife", txtLife);
    v.Field("txtWave", txtWave);
    v.Field("txtLvname", txtLvname);
    v.Field("txtTimer", txtTimer);
    v.Field("rscItemList", rscItemList);
    v.Field("butSpawn", butSpawn);
    v.Field("butFF", butFF);
    v.Field("butPerkMenuObj", butPerkMenuObj);
    v.Field("butMenuObj", butMenuObj);
}

void UIHUD::Awake() {
    // The static spawn handler has no object of its own and reaches the HUD through this
    // reference.
    instance = this;
}

void UIHUD::OnDestroy() {
    // If another HUD has registered itself since, its reference must survive the destruction of
    // this one.
    if (instance == this) {
        instance = nullptr;
    }
}

void UIHUD::OnEnable() {
    // These handlers capture this, so their subscriptions must not outlast the enabled state;
    // OnDisable drops them.
    subscriptions.push_back(Rampart::onLifeE.Subscribe([this](int v) { OnLife(v); }));
    subscriptions.push_back(
        Rampart::onFastForwardE.Subscribe([this](bool ff) { OnFastForward(ff); }));
    subscriptions.push_back(Rampart::onNewWaveE.Subscribe([this](int id) { OnNewWave(id); }));
    subscriptions.push_back(Rampart::onEnableSpawnE.Subscribe([this] { OnEnableSpawn(); }));
    subscriptions.push_back(
        Rampart::onResourceE.Subscribe([this](const std::vector<int>& list) { OnResource(list); }));
}

void UIHUD::OnDisable() {
    // Balances the pushes in OnEnable: disabling and enabling again leaves five subscriptions, not
    // ten.
    subscriptions.clear();
}

void UIHUD::Start() {
    const std::vector<Rsc>& rscList = ResourceManager::GetResourceList();
    if (!rscItemList.empty() && rscItemList.front().rootObj) {
        // Extra entries from the scene are dropped so that item i belongs to resource i. With
        // three resources, item 0 is the scene's own and the clones are named Rsc2 and Rsc3.
        rscItemList.resize(1);
        for (std::size_t i = 0; i < rscList.size(); ++i) {
            if (i == 0) {
                rscItemList[0].Init();
            } else {
                rscItemList.push_back(
                    UIObject::Clone(rscItemList[0].rootObj.get(), "Rsc" + std::to_string(i + 1)));
            }
            // Taken after the push, because a growing vector may move its elements and leave an
            // earlier reference dangling.
            UIObject& item = rscItemList[i];
            if (engine::ui::Image* icon = item.imgIcon.get()) {
                icon->sprite = rscList[i].icon;
            }
            if (engine::ui::Text* label = item.label.get()) {
                label->text = std::to_string(rscList[i].value);
            }
        }
    }

    SetText(txtTimer, "");
    SetText(txtLvname, CurrentLevelName());

    butSpawn.Init();
    // Read here, before OnNewWave(0) below parks the button; any later and the parked position
    // would be stored as its home.
    if (engine::ui::RectTransform* rect = butSpawn.rectT.get()) {
        const engine::Vector2 anchored = rect->anchoredPosition();
        butSpawnDefaultPos = {anchored.x, anchored.y, 0};
    } else if (engine::Transform* t = butSpawn.rootT.get()) {
        butSpawnDefaultPos = t->localPosition();
    }
    butFF.Init();
    if (engine::GameObject* perk = butPerkMenuObj.get()) {
        // Decided once, at Start: a PerkManager that appears later does not bring the button back.
        perk->SetActive(PerkManager::instance != nullptr);
    }
    auto wire = [this](engine::GameObject* obj, void (*handler)()) {
        if (obj == nullptr) {
            return;
        }
        if (auto* button = obj->GetComponent<engine::ui::Button>()) {
            buttonSubscriptions.push_back(button->onClick.Subscribe(handler));
        }
    };
    wire(butSpawn.rootObj.get(), &UIHUD::OnSpawnButton);
    wire(butFF.rootObj.get(), &UIHUD::OnFFButton);
    wire(butPerkMenuObj.get(), &UIHUD::OnPerkButton);
    wire(butMenuObj.get(), &UIHUD::OnMenuButton);

    // Fills the display without waiting for a first event. The order matters: OnNewWave(0) parks
    // the spawn button and OnEnableSpawn brings it back.
    OnLife(0);
    OnNewWave(0);
    OnEnableSpawn();
}

void UIHUD::Update() {
    SetText(txtTimer, TimerText(SpawnManager::GetTimeToNextSpawn()));
}

std::string UIHUD::TimerText(float t) {
    // Written as a negation so that NaN, for which every comparison is false, also gives the empty
    // text.
    if (!(t > 0)) {
        return "";
    }
    char buffer[64];
    if (t < 60) {
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(t));
        return std::string("Next Wave in ") + buffer + "s";
    }
    // Whole minutes, rounded down: 119 seconds gives 1m, where the format alone would round 1.98
    // up to 2m. Below a minute one decimal is kept, so 12.34 gives 12.3s.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(static_cast<double>(t) / 60.0));
    return std::string("Next Wave in ") + buffer + "m";
}

void UIHUD::OnLife(int) {
    std::string text = std::to_string(GameControl::GetPlayerLife());
    const int cap = GameControl::GetPlayerLifeCap();
    // A cap below 1 is left out: life 7 reads 7/20 with a cap of 20, and plain 7 with a cap of 0.
    if (cap >= 1) {
        text += "/" + std::to_string(cap);
    }
    SetText(txtLife, text);
}

void UIHUD::OnNewWave(int waveID) {
    std::string text = "Wave: " + std::to_string(waveID);
    const int total = SpawnManager::GetTotalWaveCount();
    if (total >= 1) {
        text += "/" + std::to_string(total);
    }
    SetText(txtWave, text);
    ParkSpawnButton();
    // Wave 0 is the call from Start, which leaves the label the scene gave the button.
    if (waveID >= 1) {
        SetText(butSpawn.label, "Next Wave");
    }
}

void UIHUD::ParkSpawnButton() {
    if (engine::Transform* t = butSpawn.rootT.get()) {
        t->SetLocalPosition(kParkedPos);
    }
}

void UIHUD::OnEnableSpawn() {
    // Must make the same choice between rectangle and plain transform as Start, since the stored
    // position is an anchored one in the first case and a local one in the second.
    if (engine::ui::RectTransform* rect = butSpawn.rectT.get()) {
        rect->SetAnchoredPosition({butSpawnDefaultPos.x, butSpawnDefaultPos.y});
    } else if (engine::Transform* t = butSpawn.rootT.get()) {
        t->SetLocalPosition(butSpawnDefaultPos);
    }
    butSpawn.SetActive(true);
}

void UIHUD::OnResource(const std::vector<int>&) {
    const std::vector<Rsc>& rscList = ResourceManager::GetResourceList();
    // Stops at the shorter list, as there may be fewer items than resources when the scene gives
    // no item to clone.
    for (std::size_t i = 0; i < rscItemList.size() && i < rscList.size(); ++i) {
        if (engine::ui::Text* label = rscItemList[i].label.get()) {
            label->text = std::to_string(rscList[i].value);
        }
    }
}

void UIHUD::OnFastForward(bool ff) {
    if (engine::ui::Image* image = butFF.imgRoot.get()) {
        image->SetEnabled(!ff);
    }
}

void UIHUD::OnSpawnButton() {
    SpawnManager::Spawn();
    if (UIHUD* hud = instance.get()) {
        // Parks the button at once, without relying on the new-wave event; OnEnableSpawn returns
        // it.
        hud->ParkSpawnButton();
        SetText(hud->butSpawn.label, "Next Wave");
    }
}

void UIHUD::OnFFButton() {
    // Toggles from the battle's own state, not a copy kept here; the button's image follows
    // through OnFastForward.
    GameControl::FastForward(!GameControl::IsFastForwardOn());
}

void UIHUD::OnPerkButton() {
    UIMainControl::OnPerkMenu();
}

void UIHUD::OnMenuButton() {
    UIMainControl::TogglePause();
}

}  // namespace game
