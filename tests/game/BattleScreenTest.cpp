/*
 * Loads the shipped sample battle and checks what its interface shows and does. Input goes in
 * through the input feed or the battle's events, frames are stepped, and labels, positions, panel
 * calls and time scale are read back. Most tests begin with Load, which resets the process-wide
 * state and makes the HUD and controller instances available. Timed behaviour is checked by
 * counting frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/store/StoreFixture.h"
#include "battle/BattleProcessState.h"
#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/Rampart.h"
#include "battle/SpawnManager.h"
#include "battle/UnitTower.h"
#include "combat/Unit.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/BattlePanels.h"
#include "ui/UIBuildingOverlay.h"
#include "ui/UIHUD.h"
#include "ui/UIMainControl.h"
#include "ui/UIMessage.h"
#include "ui/UITextOverlay.h"
#include "ui/UIUnitOverlayManager.h"

// The battle screen as the game ships it: the real HUD template in the real
// sample battle, driven through the frame loop.

namespace {

using engine::InputFeed;

// The store fixture surrounds the battle's own reset: it is set up before Fresh and torn down
// after it.
class BattleScreen : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        Fresh();
        StoreTest::TearDown();
    }
    static void Fresh() {
        engine::Engine::Reset();
        engine::ui::UiSystem::Reset();
        game::ResetBattleProcessState();
        game::UIMainControl::ResetProcessState();
    }

    // Loads the Sandbox at the screen size and runs a few frames.
    void Load(int width = 1280, int height = 720) {
        // Resetting here as well lets one test load the battle several times, as the interface
        // scale test does.
        Fresh();
        engine::Debug::SetEcho(false);
        engine::Screen::SetSize(width, height);
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        auto loaded = engine::SceneManager::LoadSceneNow("Sandbox");
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        // A few frames let the scene's objects start and lay themselves out before anything is
        // read.
        Frames(3);
        // A failed assertion here ends Load but not the test that called it.
        ASSERT_TRUE(game::UIHUD::instance);
        ASSERT_TRUE(game::UIMainControl::instance);
    }

    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(dt);
        }
    }

    static std::string Label(const engine::Ref<engine::ui::Text>& label) {
        // A missing label gives a text that no test expects, so the comparison fails readably
        // instead of following a null reference.
        return label ? label->text : "<none>";
    }

    // Valid only after Load has created the HUD.
    static game::UIHUD& Hud() { return *game::UIHUD::instance; }

    // Records which panel hooks the controller called.
    void RecordPanels() {
        // Assigning a hook replaces whatever was there, so the recorder stands in for the panel.
        // The hooks capture this fixture and must not be called once it is gone.
        game::BattlePanels::showBuildButtons = [this](game::BuildInfo* info) {
            // A missing build info gets an entry of its own, so a call without a build point
            // cannot pass for a proper one.
            calls.push_back(info != nullptr ? "showBuild" : "showBuild(none)");
        };
        game::BattlePanels::hideBuildButtons = [this] { calls.push_back("hideBuild"); };
        game::BattlePanels::showTowerPanel = [this](game::UnitTower*) {
            calls.push_back("showTower");
        };
        game::BattlePanels::hideTowerPanel = [this] { calls.push_back("hideTower"); };
    }

    // A screen point on empty ground of the Sandbox (the Field's middle).
    static engine::Vector2 Ground() { return {640, 420}; }

    // Kept in call order, so a test can require the tower panel to be hidden before the build
    // buttons appear.
    std::vector<std::string> calls;
};

TEST_F(BattleScreen, TheHudShowsTheBattleAtStart) {
    Load();
    EXPECT_EQ(Label(Hud().txtLife), "20");
    EXPECT_EQ(Label(Hud().txtWave), "Wave: 0/8");
    EXPECT_EQ(Label(Hud().txtLvname), "Sandbox");
    EXPECT_EQ(Label(Hud().txtTimer), "");
    // One item per resource of the database: the template's and a clone.
    ASSERT_EQ(Hud().rscItemList.size(), 2u);
    EXPECT_EQ(Hud().rscItemList[0].rootObj->name(), "Rsc");
    EXPECT_EQ(Hud().rscItemList[1].rootObj->name(), "Rsc2");
    EXPECT_EQ(Label(Hud().rscItemList[0].label), "150");
    EXPECT_EQ(Label(Hud().rscItemList[1].label), "0");
    // The cloned item must carry its own resource's icon, not the one copied with the template.
    EXPECT_NE(Hud().rscItemList[1].imgIcon->sprite, Hud().rscItemList[0].imgIcon->sprite);
    const engine::Vector2 home = Hud().butSpawn.rectT->anchoredPosition();
    // The HUD must have remembered the button's authored place, because that is where it returns
    // after being parked.
    EXPECT_EQ(engine::Vector3(home.x, home.y, 0), Hud().butSpawnDefaultPos);
    // Parked or misplaced above the 720-pixel screen, the button could not be clicked.
    EXPECT_LT(Hud().butSpawn.rectT->worldRect().yMax(), 720.0f);
    // The Sandbox has no perk system.
    EXPECT_FALSE(Hud().butPerkMenuObj->activeSelf());
}

// Follows the spawn button through one full round: clicked, moved out of the way, renamed, then
// brought back by the event that allows the next wave.
TEST_F(BattleScreen, CallingAWaveParksTheSpawnButtonAndRenamesIt) {
    Load();
    // A click on the button itself, through the event system.
    const engine::ui::Rect r = Hud().butSpawn.rectT->worldRect();
    // The rectangle was copied before the click, since the button moves away and the copy is
    // needed later to compare its place.
    InputFeed::MoveMouse(r.center());
    InputFeed::PressMouse(0);
    // Down and up are fed in separate frames, so the event system sees a full click.
    Frames(1);
    InputFeed::ReleaseMouse(0);
    Frames(1);
    EXPECT_EQ(Label(Hud().txtWave), "Wave: 1/8");
    EXPECT_EQ(Hud().butSpawn.rootT->localPosition(), game::UIHUD::kParkedPos);
    EXPECT_EQ(Label(Hud().butSpawn.label), "Next Wave");
    // Resources change: every item shows its resource again.
    game::Rampart::OnResource({});
    // The event carries an empty argument, so the 150 has to be read from the resource itself.
    EXPECT_EQ(Label(Hud().rscItemList[0].label), "150");
    // Back where it was, on screen, once the next wave may be called.
    const engine::ui::Rect before = r;
    game::Rampart::OnEnableSpawn();
    Frames(1);
    const engine::ui::Rect after = Hud().butSpawn.rectT->worldRect();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

// The cap is shown only when it is switched on and above zero: 7 of 20 reads "7/20", while a cap
// of 0 reads plain "7".
TEST_F(BattleScreen, LifeShowsTheCapOnlyWhenThereIsOne) {
    Load();
    struct Case {
        bool capLife;
        int cap;
        const char* shown;
    };
    for (const Case& c : {Case{false, 20, "7"}, Case{true, 20, "7/20"}, Case{true, 0, "7"}}) {
        game::GameControl::instance->capLife = c.capLife;
        game::GameControl::instance->playerLifeCap = c.cap;
        game::GameControl::instance->playerLife = 7;
        // The fields were written directly, which the HUD does not notice; a life change of 0
        // makes it refresh without altering the value.
        game::Rampart::OnLife(0);
        EXPECT_EQ(Label(Hud().txtLife), c.shown) << c.capLife << " " << c.cap;
    }
}

// The unit is chosen from the raw time, before rounding. So 59.96 is still below 60 and reads
// "60.0s", while 60 itself reads "1m". Minutes are cut off, not rounded: 179.9 / 60 is 2.998 and
// reads "2m". Zero and negative times give an empty text.
TEST(HudTimer, CountdownInSecondsBelowAMinuteElseInMinutes) {
    struct Case {
        float t;
        const char* shown;
    };
    for (const Case& c : {Case{59.96f, "Next Wave in 60.0s"}, Case{75, "Next Wave in 1m"},
                          Case{12.34f, "Next Wave in 12.3s"}, Case{60, "Next Wave in 1m"},
                          Case{179.9f, "Next Wave in 2m"}, Case{0, ""}, Case{-1, ""}}) {
        EXPECT_EQ(game::UIHUD::TimerText(c.t), c.shown) << c.t;
    }
}

TEST_F(BattleScreen, ASixteenthMessageGrowsThePool) {
    Load();
    game::UIMessage& messages = *game::UIMessage::instance;
    ASSERT_EQ(messages.msgList.size(), 15u);
    EXPECT_EQ(messages.msgList[1].rootObj->name(), "TextMessage2");
    EXPECT_EQ(messages.msgList[14].rootObj->name(), "TextMessage15");
    // No frame passes between the messages, so all fifteen entries are still in use when the next
    // one arrives.
    for (int i = 0; i < 15; ++i) {
        // Refusals of the battle reach the stack through the hub.
        game::Rampart::OnGameMessage("Insufficient Resource");
    }
    game::UIMessage::DisplayMessage("One more");
    ASSERT_EQ(messages.msgList.size(), 16u);
    EXPECT_EQ(messages.msgList[15].rootObj->name(), "TextMessage16");
    EXPECT_EQ(Label(messages.msgList[15].label), "One more");
    EXPECT_TRUE(messages.msgList[15].rootObj->activeSelf());
    // The newest sits first among its siblings.
    EXPECT_EQ(messages.msgList[15].rootObj->transform()->GetSiblingIndex(), 0);
    // Shown 0.1 + 0.8 s, faded out over 1 s, in real time while paused too.
    game::GameControl::PauseGame();
    // After 60 frames, 1.0 s has passed: the 0.9 s of full display is over, but the fade has just
    // begun, so the entry is still active.
    Frames(60);
    EXPECT_TRUE(messages.msgList[15].rootObj->activeSelf());
    // 135 frames make 2.25 s, past the 1.9 s that display and fade take together.
    Frames(75);
    EXPECT_FALSE(messages.msgList[15].rootObj->activeSelf());
    EXPECT_FALSE(messages.msgList[0].rootObj->activeSelf());
}

// Pausing is a switch between two states, and the game's end is a third one that the switch must
// leave alone.
TEST_F(BattleScreen, TogglePauseSwitchesPlayAndPauseButNotGameOver) {
    Load();
    game::UIMainControl::TogglePause();
    EXPECT_TRUE(game::GameControl::IsGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    game::UIMainControl::TogglePause();
    EXPECT_TRUE(game::GameControl::IsGamePlaying());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    std::vector<bool> victories;
    auto sub =
        game::UIMainControl::OnVictory.Subscribe([&](bool won) { victories.push_back(won); });
    game::GameControl::GameOver(false);
    // The list must hold a single false: the defeat was announced, and announced once.
    EXPECT_EQ(victories, std::vector<bool>{false});
    // Whatever scale the game's end left is taken as the reference, so the test does not depend on
    // its value.
    const float scale = engine::Time::timeScale();
    game::UIMainControl::TogglePause();
    EXPECT_TRUE(game::GameControl::IsGameOver());
    EXPECT_EQ(engine::Time::timeScale(), scale);
}

// State and time return separately: the game counts as playing as soon as the menu closes, but the
// time scale stays 0 for another quarter second.
TEST_F(BattleScreen, ClosingThePerkMenuRestoresTimeAQuarterSecondLater) {
    Load();
    bool menuShown = false;
    game::BattlePanels::showPerkMenu = [&] { menuShown = true; };
    game::BattlePanels::hidePerkMenu = [&] { menuShown = false; };
    game::UIMainControl::OnPerkMenu();
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(game::GameControl::IsGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    game::UIMainControl::ClosePerkMenu();
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(game::GameControl::IsGamePlaying());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The wait has to run on real time, because with a scale of 0 scaled time would never reach
    // its end.
    Frames(14);  // 0.233 s of real time
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Sixteen frames are 0.267 s, so the limit lies between the two checks.
    Frames(2);  // past 0.25 s
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// A tap on open ground must hide the tower panel and offer the build buttons; a tap on the
// interface, or one made while two fingers rest on the screen, must call no panel at all.
TEST_F(BattleScreen, TapsOnTheInterfaceOrWithTwoFingersNeverReachTheBattlefield) {
    Load();
    RecordPanels();
    struct Case {
        const char* what;
        bool onInterface;
        int extraFingers;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"ground", false, 0, {"hideTower", "showBuild"}},
        {"top bar", true, 0, {}},
        {"ground while two fingers are down", false, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // The fingers go down before the press, so they are already counted in the frame that
        // handles it.
        for (int f = 0; f < c.extraFingers; ++f) {
            InputFeed::TouchDown(f + 1, {100.0f + 50 * f, 300});
        }
        // Screen y grows upwards, so 700 of 720 lies in the bar at the top edge.
        const engine::Vector2 at = c.onInterface ? engine::Vector2{640, 700} : Ground();
        InputFeed::MoveMouse(at);
        InputFeed::PressMouse(0);
        Frames(1);
        InputFeed::ReleaseMouse(0);
        for (int f = 0; f < c.extraFingers; ++f) {
            InputFeed::TouchUp(f + 1);
        }
        // The extra frames let the release be handled before the next case starts and clears the
        // record.
        Frames(2);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(BattleScreen, EmptyGroundInDragAndDropOnlyHidesTheTowerPanel) {
    Load();
    RecordPanels();
    game::BuildManager::instance->buildMode = game::_BuildMode::DragNDrop;
    // Calls the controller directly, past the input and its interface check, so the build mode
    // alone decides the outcome.
    game::UIMainControl::instance->OnCursorDown({Ground().x, Ground().y, 0});
    EXPECT_EQ(calls, std::vector<std::string>{"hideTower"});
}

// The setting is a percentage held between 75 and 200: 150 gives 1.5, 50 is raised to 0.75 and 300
// lowered to 2. Without a setting the scale is 1.
TEST_F(BattleScreen, TheInterfaceScaleSettingEnlargesTheCanvasWithinItsLimits) {
    struct Case {
        int setting;  // -1: not set
        float scale;
    };
    for (const Case& c : {Case{-1, 1.0f}, Case{150, 1.5f}, Case{50, 0.75f}, Case{300, 2.0f}}) {
        SCOPED_TRACE(c.setting);
        // Removes the value of the case before, which the unset case would otherwise pick up.
        engine::SettingsStore::DeleteKey(game::UIMainControl::kUIScaleKey);
        if (c.setting >= 0) {
            engine::SettingsStore::SetInt(game::UIMainControl::kUIScaleKey, c.setting);
        }
        // The setting is stored before the loads, so each shape starts its battle with it already
        // in place.
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            Load(w, h);
            engine::ui::CanvasScaler* scaler =
                game::UIMainControl::instance->scalerList.at(0).get();
            ASSERT_NE(scaler, nullptr);
            // Wide enough for the reference: pixel for pixel; narrower: the
            // canvas follows the screen, which keeps it near 1 at this shape.
            EXPECT_EQ(scaler->uiScaleMode, w >= 1280 ? engine::ui::ScaleMode::ConstantPixelSize
                                                     : engine::ui::ScaleMode::ScaleWithScreenSize);
            EXPECT_NEAR(scaler->ComputeScaleFactor(w, h), c.scale, 1e-3f);
            // The controller reports the reciprocal of the canvas scale: at a setting of 150 that
            // is 1 / 1.5, about 0.667.
            EXPECT_NEAR(game::UIMainControl::GetScaleFactor(), 1.0f / c.scale, 1e-3f);
        }
    }
}

}  // namespace

// The bars and texts over the battlefield follow the battle: a construction
// bar while a tower goes up, a health bar and a damage text when a creep is
// hit, both gone once their unit is done.
TEST_F(BattleScreen, OverlaysFollowConstructionDamageAndDeath) {
    Load();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // A GunJet beside the road on the Field, as a tap there builds it.
    const engine::Vector3 tile = camera->WorldToScreenPoint({-2.25f, 0, 0.75f});
    // The build check takes a screen point, as from a tap, which is why the world position was
    // projected through the camera first.
    game::BuildInfo info = game::BuildManager::CheckBuildPoint(tile);
    // An empty text means the tower was accepted; a refusal would return its reason, which the
    // failure then prints.
    ASSERT_EQ(game::BuildManager::BuildTower(0, &info), "");

    // Bars are pooled, so hidden ones remain in the list. Only those visible through all their
    // parents are counted.
    const auto activeSliders = [](const std::vector<engine::Ref<engine::ui::Slider>>& list) {
        std::vector<float> values;
        for (const auto& slider : list) {
            if (slider && slider->gameObject()->activeInHierarchy()) {
                values.push_back(slider->value());
            }
        }
        return values;
    };
    Frames(20);  // a third of the one-second construction
    std::vector<float> bars = activeSliders(game::UIBuildingOverlay::instance->buildingBarList);
    // The bounds around 20/60 = 0.33 are wide, leaving room for a frame or two of delay.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_GT(bars[0], 0.2f);
    EXPECT_LT(bars[0], 0.5f);
    // Eighty frames in all, 1.33 s, which is past the end of the construction.
    Frames(60);
    EXPECT_TRUE(activeSliders(game::UIBuildingOverlay::instance->buildingBarList).empty());

    // The first Runner walks into the gun's range.
    game::SpawnManager::Spawn();
    game::Unit* hit = nullptr;
    auto damaged = game::Rampart::onUnitDamagedE.Subscribe([&](game::Unit* unit) {
        // Keeps the first creep hit, so later hits on others do not change which one is followed.
        if (hit == nullptr) {
            hit = unit;
        }
    });
    // Waits at most 1200 frames, 20 s of battle, so a gun that never fires fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 * 20 && hit == nullptr; ++i) {
        Frames(1);
    }
    ASSERT_NE(hit, nullptr);
    // Held as a reference that turns null when the unit is destroyed, because the loop below
    // outlives the creep.
    const engine::Ref<game::Unit> creep = hit;
    Frames(1);
    game::UIUnitOverlay* bar = nullptr;
    for (const auto& overlay : game::UIUnitOverlayManager::instance->unitOverlayList) {
        // The bar is found by its unit, as its position in the pool says nothing about whom it
        // belongs to.
        if (overlay && overlay->unit.get() == creep.get()) {
            bar = overlay.get();
        }
    }
    ASSERT_NE(bar, nullptr) << "a bar for the damaged creep";
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    // A value below 1 shows that the bar reflects the hit and was not merely switched on.
    EXPECT_LT(bar->sliderHP->value(), 1.0f);
    bool texts = false;
    for (const auto& label : game::UITextOverlay::instance->textOverlayList) {
        texts = texts || (label && label->gameObject()->activeSelf() && !label->text.empty());
    }
    EXPECT_TRUE(texts) << "a floating damage text";

    // Once the creep dies (or leaves), its bar goes back to the pool.
    for (int i = 0;
         i < 60 * 30 && creep && !creep->destroyed && creep->gameObject()->activeInHierarchy();
         ++i) {
        // Ends when the creep is gone, marked destroyed or inactive, or after 30 s at the latest.
        Frames(1);
    }
    Frames(2);
    // The bar itself is hidden and not destroyed, which is why the pointer taken earlier can still
    // be read.
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // The manager must also have dropped the creep from its list. If the creep no longer exists,
    // the comparison is with null, so a leftover empty entry fails as well.
    EXPECT_EQ(std::count_if(game::UIUnitOverlayManager::instance->unitList.begin(),
                            game::UIUnitOverlayManager::instance->unitList.end(),
                            [&](const auto& unit) { return unit.get() == creep.get(); }),
              0);
}
