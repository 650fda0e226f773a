/*
 * Drives the Sandbox battle's build menu and tower panel frame by frame and checks what they
 * display, build, upgrade and sell. The fixture clears process-wide state around each test, opens
 * a player database in a temporary folder, and loads the scene only when asked, so a test sets its
 * campaign, saved upgrades and modes before calling Load. Most tests call the panels' static
 * handlers directly, while one feeds mouse input through the UI layout. A derived fixture renders
 * both panels to a picture and samples its pixels. The accessors dereference panel instances that
 * the reset sets to null, so they need a completed Load.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/BattleProcessState.h"
#include "battle/BuildManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GoldenImage.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/CampaignFile.h"
#include "ui/BattlePanels.h"
#include "ui/UIBuildButton.h"
#include "ui/UIMainControl.h"
#include "ui/UIMessage.h"
#include "ui/UITowerView.h"

using game::BuildInfo;
using game::BuildManager;
using game::Rampart;
using game::UIBuildButton;
using game::UITowerView;
using game::UnitTower;

namespace {

// The shipped Sandbox battle with the shipped panels template and tower
// database, over a player database of its own in a temporary folder.
class TowerPanels : public ::testing::Test {
  protected:
    // Fresh has to come first: it resets PlayerDatabase, so running it after Open would discard
    // the database just opened.
    void SetUp() override {
        Fresh();
        // mkdtemp needs the six trailing X characters and overwrites them in the buffer, so the
        // string must be mutable and holds the real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "rampart-panels-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(engine::PlayerDatabase::Open((root_ / "data").string()).ok());
    }

    // Process state, including the database, is reset before the folder holding its files is
    // deleted. The error_code overload keeps a failed deletion from throwing.
    void TearDown() override {
        Fresh();
        engine::Debug::SetEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Statics outlive a test in the same process, so a stale panel pointer or current level would
    // leak into the next one. Anything new that the panels keep in a static needs resetting here
    // too.
    static void Fresh() {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
        UIBuildButton::instance = nullptr;
        UITowerView::instance = nullptr;
        game::UIMainControl::ResetProcessState();
        game::UIMessage::instance = nullptr;
        engine::PlayerDatabase::Reset();
        engine::LevelStore::Reset();
        // Setting PANELS_ECHO to anything, even an empty value, turns the echo on, because only
        // its presence is tested.
        engine::Debug::SetEcho(std::getenv("PANELS_ECHO") != nullptr);
    }

    // Only records the mode. AddBattleScreen copies it to the main control during Load, so calling
    // this after Load changes nothing on screen.
    void SetTouchMode(bool on) { touch_ = on; }
    void SetPieMenu(bool on) { pie_ = on; }

    // The Sandbox's battle screen (its HUD template) with the test's modes,
    // set before the panels' first frame.
    void AddBattleScreen() {
        game::UIMainControl* control = game::UIMainControl::instance.get();
        ASSERT_NE(control, nullptr) << "the Sandbox places ui/BattleHUD";
        ASSERT_NE(game::UIMessage::instance.get(), nullptr);
        control->touchMode = touch_;
        control->usePieBuildMenu = pie_;
    }

    // The message items on screen, by their text.
    static std::vector<std::string> ShownMessages() {
        // Items with no root object or an inactive one are skipped, so the result holds only
        // messages currently up, in list order.
        std::vector<std::string> shown;
        for (const game::UIMsgItem& item : game::UIMessage::instance->msgList) {
            if (item.rootObj && item.rootObj->activeSelf()) {
                shown.push_back(item.label->text);
            }
        }
        return shown;
    }

    // A campaign whose levels up to lastUnlocked are open.
    void UseCampaign(int lastUnlocked) {
        // Call it before Load, so that the campaign is in place when the panel works out which
        // kinds are open.
        ASSERT_TRUE(testsupport::UseCampaign(root_ / "levels.json", lastUnlocked));
    }

    // The order is fixed: asset root, scene, modes, then the first frame. The panel instances are
    // checked only after that frame has run.
    void Load() {
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        auto loaded = engine::SceneManager::LoadSceneNow("Sandbox");
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        AddBattleScreen();
        Frame();
        ASSERT_NE(UIBuildButton::instance.get(), nullptr);
        ASSERT_NE(UITowerView::instance.get(), nullptr);
    }

    // A fixed step of 1/60 s makes waits predictable: Frames(20) is a third of a second and
    // Frames(200) about 3.3 seconds.
    static void Frame() { engine::Engine::Step(1.0 / 60.0); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }

    static UIBuildButton& Buttons() { return *UIBuildButton::instance; }
    static UITowerView& View() { return *UITowerView::instance; }

    // The placement answer for the Field tile under the world point.
    static BuildInfo InfoAt(const engine::Vector3& world) {
        // Projects the world point to screen coordinates first, because the build manager is asked
        // about a screen position, as it would be for a tap. Needs the scene's main camera.
        return BuildManager::CheckBuildPoint(engine::Camera::main()->WorldToScreenPoint(world), -1);
    }

    // Counts from the objects' own active flags instead of activeButtonList, so a test can check
    // the two against each other.
    static int ActiveButtons() {
        int n = 0;
        for (const game::UIButton& b : Buttons().buttonList) {
            n += b.rootObj && b.rootObj->activeSelf() ? 1 : 0;
        }
        return n;
    }

    // The search by type can also find the sample towers the build manager holds, so those are
    // removed by pointer identity. What remains is what a player has placed.
    static std::vector<UnitTower*> BuiltTowers() {
        std::vector<UnitTower*> built;
        for (UnitTower* tower : engine::FindObjectsOfType<UnitTower>()) {
            bool sample = false;
            for (const auto& s : BuildManager::instance->sampleTowerList) {
                sample = sample || s.get() == tower;
            }
            if (!sample) {
                built.push_back(tower);
            }
        }
        return built;
    }

    // Writes the values straight into the manager that came with the scene, so it must run after
    // Load.
    static void SetResources(int value) {
        for (auto& rsc : game::ResourceManager::instance->rscList) {
            rsc.value = value;
        }
    }

    // Builds the first kind on the Field (two taps in touch mode) and waits
    // for its construction.
    static UnitTower* BuildFirstTower() {
        // In touch mode the first tap only arms the button and the second builds; with the mouse
        // one press is enough. Returns null when nothing was built, and the first tower found when
        // there are several, so use it on an empty field.
        BuildInfo info = InfoAt({0.75f, 0, 0.75f});
        UIBuildButton::Show(&info);
        for (int tap = 0; tap < (game::UIMainControl::InTouchMode() ? 2 : 1); ++tap) {
            UIBuildButton::OnTowerButton(Buttons().buttonList[0].rootObj.get(), -1);
        }
        Frames(200);
        std::vector<UnitTower*> built = BuiltTowers();
        return built.empty() ? nullptr : built.front();
    }

    std::filesystem::path root_;
    bool touch_ = false;
    bool pie_ = false;
};

// Level 8 lies between 7 and 9, which both lock two kinds, so 7 - 2 = 5 buttons remain. Locking
// takes kinds from the end of the list, so button index and tower list index still agree: index 4
// is BuildButton5 and has the icon of kind 4.
TEST_F(TowerPanels, CampaignProgressOpensKindsInListOrder) {
    UseCampaign(8);
    Load();
    const int kinds = static_cast<int>(BuildManager::GetTowerList().size());
    ASSERT_EQ(kinds, 7);
    EXPECT_EQ(Buttons().numUnlock, 2);
    ASSERT_EQ(Buttons().buttonList.size(), 5u);
    EXPECT_EQ(Buttons().buttonList[1].rootObj->name(), "BuildButton2");
    EXPECT_EQ(Buttons().buttonList[4].rootObj->name(), "BuildButton5");
    EXPECT_EQ(Buttons().buttonList[4].imgIcon->sprite, BuildManager::GetTowerList()[4]->iconSprite);

    // The Field allows every kind; only the five open ones show.
    BuildInfo info = InfoAt({0.75f, 0, 0.75f});
    ASSERT_EQ(info.availableTowerIDList.size(), 7u);
    UIBuildButton::Show(&info);
    EXPECT_EQ(Buttons().activeButtonList.size(), 5u);
    EXPECT_EQ(ActiveButtons(), 5);
}

TEST_F(TowerPanels, LockedKindsByLastUnlockedLevel) {
    struct Case {
        int level;
        int locked;
    };
    // The cases sit on both sides of each threshold: 0 to 3 locks four kinds, 4 to 6 three, 7 to 9
    // two, 10 to 14 one, and 15 upwards none. A level of -1 locks nothing, unlike 0.
    for (Case c : {Case{-1, 0}, Case{0, 4}, Case{3, 4}, Case{4, 3}, Case{6, 3}, Case{7, 2},
                   Case{9, 2}, Case{10, 1}, Case{14, 1}, Case{15, 0}, Case{49, 0}, Case{50, 0}}) {
        EXPECT_EQ(UIBuildButton::LockedKindsFor(c.level), c.locked) << c.level;
    }
    // Level 12 falls in the band that locks one kind, so the zero expected after Load can come
    // only from the scene name taking precedence.
    UseCampaign(12);
    EXPECT_EQ(UIBuildButton::CheckLevelComplete(), 12);
    // Endless scenes open every kind whatever the campaign.
    engine::LevelStore::SetCurrentLevel("Level 05 EndLess");
    // The current level is set before this call, so the name is already there when the panel
    // counts its locked kinds.
    Load();
    EXPECT_EQ(Buttons().numUnlock, 0);
    EXPECT_EQ(Buttons().buttonList.size(), 7u);
}

TEST_F(TowerPanels, StoredUpgradesReachTheTowerDatabase) {
    // Upgrades are saved before Load, since the stored levels are applied to the tower templates
    // while the battle starts.
    ASSERT_TRUE(engine::SaveStore::Save("GunJetCooldown", 1).ok());
    ASSERT_TRUE(engine::SaveStore::Save("CannonDamage", 4).ok());
    // A stored zero is not the same as no entry: without this key every upgrade level reads as
    // zero, which the next test pins.
    ASSERT_TRUE(engine::SaveStore::Save("BeamRange", 0).ok());
    Load();
    EXPECT_EQ(Buttons().UpgradeLevel("GunJetCooldown"), 1);
    const std::vector<UnitTower*> db = Rampart::GetTowerDBList();
    ASSERT_EQ(db.size(), 28u);
    // One stored upgrade reaches all four of the first database entries, not just the tower that
    // is first in the build list.
    for (int tier = 0; tier < 4; ++tier) {
        EXPECT_EQ(db[static_cast<std::size_t>(tier)]->stats[0].cooldown, 0.93f) << tier;
    }
    // Level 4 multiplies damage by 1.85, so 11 becomes 20.35 and 15 becomes 27.75. The product is
    // formed in double and then narrowed to float, which the exact comparison depends on.
    EXPECT_EQ(db[10]->stats[0].damageMin, static_cast<float>(11 * 1.85));
    EXPECT_EQ(db[10]->stats[0].damageMax, static_cast<float>(15 * 1.85));
    // The build list is the database's own templates, so towers built now carry it.
    EXPECT_EQ(BuildManager::GetTowerList()[0]->stats[0].cooldown, 0.93f);
}

// GunJetCooldown is stored as 3, yet it reads as 0 and the template keeps its cooldown of 0.2,
// because the presence of BeamRange gates the reading of the others.
TEST_F(TowerPanels, WithoutBeamRangeEveryLevelCountsAsZero) {
    ASSERT_TRUE(engine::SaveStore::Save("GunJetCooldown", 3).ok());
    Load();
    EXPECT_EQ(Buttons().UpgradeLevel("GunJetCooldown"), 0);
    EXPECT_EQ(Rampart::GetTowerDBList()[0]->stats[0].cooldown, 0.2f);
}

TEST_F(TowerPanels, TouchModeFirstTapPreviewsSecondBuilds) {
    SetTouchMode(true);
    Load();
    BuildInfo info = InfoAt({0.75f, 0, 0.75f});
    UIBuildButton::Show(&info);
    engine::GameObject* first = Buttons().buttonList[0].rootObj.get();
    engine::GameObject* second = Buttons().buttonList[1].rootObj.get();

    // The first tap sets both the armed button and the previewed sample to 0 but places nothing.
    // In touch mode this tap takes the place of the mouse hover.
    UIBuildButton::OnTowerButton(first, 0);
    EXPECT_EQ(Buttons().currentButtonID, 0);
    EXPECT_EQ(BuildManager::instance->currentSampleID, 0);
    EXPECT_TRUE(Buttons().buttonList[0].imgHighlight->gameObject()->activeSelf());
    EXPECT_TRUE(Buttons().tooltipObj->activeSelf());
    EXPECT_EQ(Buttons().lbTooltipName->text, BuildManager::GetSampleTower(0)->unitName);
    EXPECT_TRUE(BuiltTowers().empty());

    // Another button moves the preview and the arming.
    UIBuildButton::OnTowerButton(second, 0);
    EXPECT_EQ(Buttons().currentButtonID, 1);
    EXPECT_EQ(BuildManager::instance->currentSampleID, 1);
    EXPECT_FALSE(Buttons().buttonList[0].imgHighlight->gameObject()->activeSelf());
    EXPECT_TRUE(BuiltTowers().empty());

    // Only a repeat tap on the button that is already armed builds. It also disarms (-1) and
    // clears the build info at once, while the fade needs further frames.
    UIBuildButton::OnTowerButton(second, 0);
    EXPECT_EQ(Buttons().currentButtonID, -1);
    ASSERT_EQ(BuiltTowers().size(), 1u);
    EXPECT_FALSE(Buttons().buildInfo.has_value());
    Frames(20);
    EXPECT_EQ(Buttons().canvasGroup->alpha, 0.0f);
    // Once faded out, the row is also moved far off screen, so alpha alone does not describe the
    // hidden state.
    EXPECT_GT(Buttons().rectT->anchoredPosition().y, 9999.0f);
}

TEST_F(TowerPanels, ARefusedBuildShowsTheMessageAndKeepsTheButtons) {
    Load();
    SetResources(0);
    BuildInfo info = InfoAt({0.75f, 0, 0.75f});
    UIBuildButton::Show(&info);
    // Lets the menu finish fading in, so that the alpha of 1 checked at the end shows that the
    // refusal did not start a fade-out.
    Frames(20);
    UIBuildButton::OnTowerButton(Buttons().buttonList[0].rootObj.get(), -1);
    Frames(5);
    const std::vector<std::string> shown = ShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Insufficient Resource"), std::string::npos) << shown[0];
    EXPECT_TRUE(BuiltTowers().empty());
    EXPECT_TRUE(Buttons().buildInfo.has_value());
    EXPECT_EQ(Buttons().canvasGroup->alpha, 1.0f);
    EXPECT_EQ(Buttons().rectT->anchoredPosition().y, 0.0f);
}

TEST_F(TowerPanels, MouseHoverShowsTheTooltipWithOneCostPerResource) {
    Load();
    BuildInfo info = InfoAt({0.75f, 0, 0.75f});
    UIBuildButton::Show(&info);
    // Held by reference, so the labels read after the hover are the live ones. There is one item
    // per resource, whether or not the tower costs any of it.
    const auto& items = Buttons().tooltipRscItemList;
    ASSERT_EQ(items.size(), game::ResourceManager::GetResourceList().size());
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1].rootObj->name(), "Rsc2");
    UIBuildButton::OnHoverButton(Buttons().buttonList[2].rootObj.get());
    const UnitTower* sample = BuildManager::GetSampleTower(2);
    const std::vector<int> cost = sample->GetCost(0);
    EXPECT_EQ(Buttons().tooltipCanvasG->alpha, 1.0f);
    EXPECT_EQ(Buttons().lbTooltipDesp->text, sample->desp);
    EXPECT_EQ(items[0].label->text, std::to_string(cost[0]));
    EXPECT_EQ(BuildManager::instance->currentSampleID, 2);
    // Leaving the button undoes both effects of the hover: the tooltip is deactivated and the
    // sample index returns to -1.
    UIBuildButton::OnExitButton(Buttons().buttonList[2].rootObj.get());
    EXPECT_FALSE(Buttons().tooltipObj->activeSelf());
    EXPECT_EQ(BuildManager::instance->currentSampleID, -1);
}

TEST_F(TowerPanels, ThreePieButtonsSit120DegreesApartOnRadius52_5) {
    const engine::Vector2 anchor{400, 300};
    const std::vector<engine::Vector2> at = UIBuildButton::PiePositions(anchor, 3);
    ASSERT_EQ(at.size(), 3u);
    std::vector<float> angles;
    for (const engine::Vector2& p : at) {
        const float dx = p.x - anchor.x;
        const float dy = p.y - anchor.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 52.5f, 1e-3f);
        angles.push_back(std::atan2(dy, dx) * 180.0f / 3.14159265f);
    }
    // Compares each button with the next, wrapping from the last to the first. The angles come
    // from atan2 and jump at 180 degrees, so a raw gap may be the long way round: 150 and -90
    // differ by 240, and min(240, 360 - 240) gives the true 120.
    for (int i = 0; i < 3; ++i) {
        float gap = std::fabs(angles[static_cast<std::size_t>(i)] -
                              angles[static_cast<std::size_t>((i + 1) % 3)]);
        gap = std::fmod(gap, 360.0f);
        EXPECT_NEAR(std::min(gap, 360.0f - gap), 120.0f, 1e-2f);
    }
    // One and two buttons sit above the point.
    EXPECT_EQ(UIBuildButton::PiePositions(anchor, 1)[0].y, anchor.y + 50);
    // With two buttons, the second is placed 50 to the left of the anchor.
    EXPECT_EQ(UIBuildButton::PiePositions(anchor, 2)[1].x, anchor.x - 50);
}

TEST_F(TowerPanels, ThePieMenuPlacesTheActiveButtonsAboutTheBuildPoint) {
    SetPieMenu(true);
    UseCampaign(3);  // three kinds open
    Load();
    BuildInfo info = InfoAt({0.75f, 0, 0.75f});
    UIBuildButton::Show(&info);
    // The positions are read one frame after Show, and the circle is centred on the build point's
    // projection, not on the point first passed to InfoAt.
    Frame();
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(info.position);
    ASSERT_EQ(Buttons().activeButtonList.size(), 3u);
    for (const game::UIButton& b : Buttons().activeButtonList) {
        const engine::Vector2 p = b.rectT->anchoredPosition();
        EXPECT_NEAR(std::hypot(p.x - screen.x, p.y - screen.y), 52.5f, 1e-2f);
    }
}

// The unused upgrade button is not deactivated but hidden through its canvas group, with alpha 0
// and interactable off. Both need checking, since a transparent button could still take presses.
TEST_F(TowerPanels, UpgradeButtonsFollowTheNumberOfOptions) {
    Load();
    UnitTower* tower = BuildFirstTower();
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->ReadyToBeUpgrade(), 1);
    UITowerView::Show(tower);
    EXPECT_TRUE(UITowerView::IsOn());
    EXPECT_EQ(View().lbTowerName->text, tower->unitName);
    EXPECT_EQ(View().lbTowerLevel->text, "lvl" + std::to_string(tower->level));
    EXPECT_EQ(View().lbTowerDesp1->text, tower->GetDespStats());
    EXPECT_EQ(View().butUpgrade1Canvas->alpha, 1.0f);
    EXPECT_TRUE(View().butUpgrade1Canvas->interactable);
    EXPECT_EQ(View().butUpgrade2Canvas->alpha, 0.0f);
    EXPECT_FALSE(View().butUpgrade2Canvas->interactable);
    // The argument to GetCost picks the upgrade option and the index picks the resource, so the
    // second button's label is later compared with GetCost(1).
    EXPECT_EQ(View().butUpgrade1.label->text, std::to_string(tower->GetCost(0)[0]));
    EXPECT_EQ(View().butSell.label->text, std::to_string(tower->GetValue()[0]));

    // A second upgrade target shows the second button too.
    tower->nextLevelTowerList.push_back(tower->nextLevelTowerList[0]);
    // The option list was changed directly on the tower, so Show is called again to make the panel
    // reread it. The same target listed twice counts as two options.
    UITowerView::Show(tower);
    EXPECT_EQ(View().butUpgrade1Canvas->alpha, 1.0f);
    EXPECT_EQ(View().butUpgrade2Canvas->alpha, 1.0f);
    EXPECT_EQ(View().butUpgrade2.label->text, std::to_string(tower->GetCost(1)[0]));
}

TEST_F(TowerPanels, SellingOrLosingTheShownTowerHidesThePanel) {
    Load();
    UnitTower* tower = BuildFirstTower();
    ASSERT_NE(tower, nullptr);
    UITowerView::Show(tower);
    Frames(20);
    EXPECT_EQ(View().canvasGroup->alpha, 1.0f);
    // Another tower's loss leaves the panel alone.
    Rampart::OnUnitTowerDestroyed(BuildManager::GetSampleTower(1));
    EXPECT_TRUE(UITowerView::IsOn());
    // Raises only the notification and leaves the tower object standing, which is why the same
    // tower can be shown again below.
    Rampart::OnUnitTowerDestroyed(tower);
    EXPECT_FALSE(UITowerView::IsOn());
    Frames(20);
    EXPECT_EQ(View().canvasGroup->alpha, 0.0f);

    UITowerView::Show(tower);
    Frames(20);
    // With the mouse a single press sells. The panel counts as off immediately, while its fade and
    // the tower's removal are given 200 frames.
    UITowerView::OnSellButton();
    EXPECT_FALSE(UITowerView::IsOn());
    Frames(200);
    EXPECT_TRUE(BuiltTowers().empty());
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(View().transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition().y, 9999.0f);
}

// The panel keeps one armed action at a time. A tap on the armed button carries it out and
// disarms; a tap on the other button moves the arming and spends nothing.
TEST_F(TowerPanels, TouchUpgradeAndSellNeedTwoTapsAndShowTheAmounts) {
    SetTouchMode(true);
    Load();
    UnitTower* tower = BuildFirstTower();
    ASSERT_NE(tower, nullptr);
    UITowerView::Show(tower);
    // Upgrade: the first tap arms and shows the cost, the second upgrades.
    const int before = game::ResourceManager::instance->rscList[0].value;
    UITowerView::OnUpgradeButton1();
    EXPECT_EQ(View().currentState, UITowerView::kUpgradeArmed);
    EXPECT_TRUE(View().butUpgrade1.imgHighlight->gameObject()->activeSelf());
    EXPECT_EQ(View().rscItemList[0].label->text, std::to_string(tower->GetCost(0)[0]));
    EXPECT_EQ(game::ResourceManager::instance->rscList[0].value, before);
    // A sell tap moves the arming; a tap on the upgrade then arms it again.
    UITowerView::OnSellButton();
    EXPECT_EQ(View().currentState, UITowerView::kSellArmed);
    EXPECT_FALSE(View().butUpgrade1.imgHighlight->gameObject()->activeSelf());
    UITowerView::OnUpgradeButton1();
    EXPECT_EQ(View().currentState, UITowerView::kUpgradeArmed);
    // Read before the confirming tap, because after the upgrade the same call would no longer give
    // the price that was paid.
    const int cost = tower->GetCost(0)[0];
    UITowerView::OnUpgradeButton1();
    EXPECT_EQ(View().currentState, UITowerView::kNothingArmed);
    EXPECT_EQ(game::ResourceManager::instance->rscList[0].value, before - cost);
    Frames(200);
    // The tower is looked up again after the upgrade instead of trusting the old pointer, and the
    // panel must already have moved on to the same object.
    tower = BuiltTowers().front();
    EXPECT_EQ(View().currentTower.get(), tower);

    UITowerView::OnSellButton();
    EXPECT_EQ(View().currentState, UITowerView::kSellArmed);
    EXPECT_TRUE(View().rscPanelObj->activeSelf());
    EXPECT_EQ(View().rscItemList[0].label->text, std::to_string(tower->GetValue()[0]));
    EXPECT_TRUE(UITowerView::IsOn());
    // The second sell tap closes the panel; the first one left it open with the sale value on
    // display.
    UITowerView::OnSellButton();
    EXPECT_EQ(View().currentState, UITowerView::kNothingArmed);
    EXPECT_FALSE(UITowerView::IsOn());
}

TEST_F(TowerPanels, DirectionPriorityHoverAndEscapeActOnTheShownTower) {
    Load();
    UnitTower* tower = BuildFirstTower();
    ASSERT_NE(tower, nullptr);
    UITowerView::Show(tower);
    EXPECT_FALSE(View().directionControlObj->activeSelf());
    tower->directionalTargeting = true;
    UITowerView::Show(tower);
    EXPECT_TRUE(View().directionControlObj->activeSelf());
    // Whole degrees, cut towards zero: the slider is continuous here.
    View().sliderDrection->wholeNumbers = false;
    // 123.7 must reach the tower as 123, not a rounded 124. The slider's whole-number mode is
    // turned off first, otherwise it could round the value before the panel sees it.
    View().sliderDrection->SetValue(123.7f);
    EXPECT_EQ(tower->dirScanAngle, 123.0f);

    const int before = static_cast<int>(tower->targetPriority);
    UITowerView::OnTargetPriorityButton();
    // The priority cycles through five values, so 4 wraps to 0. The label must follow the new
    // value.
    EXPECT_EQ(static_cast<int>(tower->targetPriority), (before + 1) % 5);
    EXPECT_EQ(View().butTargetPriority.label->text,
              UITowerView::TargetPriorityName((before + 1) % 5));

    // One upgrade option: hovering the hidden second button shows no cost.
    UITowerView::OnHoverUpgradeButton2();
    EXPECT_FALSE(View().rscPanelObj->activeSelf());
    UITowerView::OnHoverUpgradeButton1();
    EXPECT_TRUE(View().rscPanelObj->activeSelf());
    EXPECT_EQ(View().rscItemList[0].label->text, std::to_string(tower->GetCost(0)[0]));
    UITowerView::OnExitUpgradeButton();
    EXPECT_FALSE(View().rscPanelObj->activeSelf());

    // The key press is seen by the next frame's input handling, so the panel closes only after
    // Frame. The release keeps Escape from staying down.
    engine::InputFeed::PressKey(engine::KeyCode::Escape);
    Frame();
    engine::InputFeed::ReleaseKey(engine::KeyCode::Escape);
    EXPECT_FALSE(UITowerView::IsOn());
}

TEST_F(TowerPanels, DragAndDropKeepsTheRowAndDrivesTheCancelButton) {
    // Repeats the steps of Load because the build mode must be set between the two halves: the
    // build manager exists only once the scene is loaded, and the panel reads the mode from its
    // first frame.
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    auto loaded = engine::SceneManager::LoadSceneNow("Sandbox");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    BuildManager::instance->buildMode = game::_BuildMode::DragNDrop;
    AddBattleScreen();
    Frame();
    engine::GameObject* cancel = Buttons().butCancelObj.get();
    ASSERT_NE(cancel, nullptr);
    // In this mode the cancel button stays active all the time. Drag events show and hide it
    // through alpha and interactable alone.
    EXPECT_TRUE(cancel->activeSelf());
    EXPECT_EQ(Buttons().butCancelCanvasG->alpha, 0.0f);
    EXPECT_EQ(Buttons().canvasGroup->alpha, 1.0f);  // the row stays up
    const auto& row = cancel->transform()->parent()->children();
    EXPECT_EQ(row.back(), cancel->transform());

    Rampart::OnDragNDrop(true);
    EXPECT_EQ(Buttons().butCancelCanvasG->alpha, 1.0f);
    EXPECT_TRUE(Buttons().butCancelCanvasG->interactable);
    Rampart::OnDragNDrop(false);
    EXPECT_EQ(Buttons().butCancelCanvasG->alpha, 0.0f);
    EXPECT_FALSE(Buttons().butCancelCanvasG->interactable);

    // A perk's new kind gets its own button, ahead of the cancel button.
    UnitTower* extra = Rampart::GetTowerDBList()[5];
    Rampart::OnNewBuildableTower(extra);
    // All seven kinds are open without a campaign, so the added one becomes the eighth button,
    // even though it comes from the tower database and not from the build list.
    ASSERT_EQ(Buttons().buttonList.size(), 8u);
    EXPECT_EQ(Buttons().buttonList.back().rootObj->name(), "BuildButton8");
    EXPECT_EQ(Buttons().buttonList.back().imgIcon->sprite, extra->iconSprite);
    EXPECT_EQ(cancel->transform()->parent()->children().back(), cancel->transform());
}

// A tap on the ground opens the menu through the battle screen, a hover over
// a button shows its tooltip and a press builds, all through the event system.
TEST_F(TowerPanels, ClicksOpenTheMenuShowTheTooltipAndBuild) {
    // The screen size is set before the scene loads and matches the size passed to Layout, so
    // projected points and interface rectangles share one coordinate space.
    engine::Screen::SetSize(1280, 720);
    Load();
    // Laying out after each step gives the next frame's pointer handling up-to-date rectangles to
    // hit.
    auto frame = [] {
        Frame();
        engine::ui::UiSystem::Layout(1280, 720);
    };
    // Move, press and release each get a frame of their own, so the event system sees the pointer
    // arrive before the button goes down and sees the press before the release.
    auto click = [&frame](engine::Vector2 at) {
        engine::InputFeed::MoveMouse(at);
        frame();
        engine::InputFeed::PressMouse(0);
        frame();
        engine::InputFeed::ReleaseMouse(0);
        frame();
    };
    frame();
    const engine::Vector3 ground = engine::Camera::main()->WorldToScreenPoint({0.75f, 0, 0.75f});
    click({ground.x, ground.y});
    ASSERT_TRUE(Buttons().buildInfo.has_value());
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(Buttons().canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(BuiltTowers().empty());

    // Taken only after the menu has settled, since the row is off screen while hidden and its
    // earlier rectangle would send the pointer to the wrong place.
    const engine::Vector2 button = Buttons().buttonList[1].rectT->worldRect().center();
    engine::InputFeed::MoveMouse(button);
    frame();
    frame();
    EXPECT_TRUE(Buttons().tooltipObj->activeSelf());
    EXPECT_EQ(Buttons().lbTooltipName->text, BuildManager::GetSampleTower(1)->unitName);
    click(button);
    ASSERT_EQ(BuiltTowers().size(), 1u);
    EXPECT_EQ(BuiltTowers()[0]->unitName, BuildManager::GetTowerList()[1]->unitName);
}

TEST_F(TowerPanels, TheHooksReachThePanels) {
    Load();
    // The hooks are callable objects that may be empty, so they are checked before use. By the
    // time Load returns, they must lead to the same panel that UITowerView controls.
    ASSERT_TRUE(game::BattlePanels::showTowerPanel);
    ASSERT_TRUE(game::BattlePanels::towerPanelOn);
    UnitTower* tower = BuildFirstTower();
    ASSERT_NE(tower, nullptr);
    game::BattlePanels::showTowerPanel(tower);
    EXPECT_TRUE(game::BattlePanels::towerPanelOn());
    game::BattlePanels::hideTowerPanel();
    EXPECT_FALSE(game::BattlePanels::towerPanelOn());
}

}  // namespace

namespace {

// The Sandbox drawn with a build menu and a tower panel open, at the
// reference landscape size and on a tall phone screen. The pictures are kept
// in panels-out/ of the working folder for a look by eye; the checks pin
// that both panels land on screen in their own colours.
class TowerPanelsPicture : public TowerPanels {
  protected:
    // Without a GL context the test is skipped, not failed. The base setup has already run by
    // then, and TearDown still follows a skip, so it has to cope with a null renderer.
    void SetUp() override {
        TowerPanels::SetUp();
        std::string reason;
        renderer_ = rendertest::SharedRenderer(reason);
        if (renderer_ == nullptr) {
            GTEST_SKIP() << "no GL context: " << reason;
        }
    }
    // The renderer is shared and outlives the test, so its overlay callback is removed before the
    // UI system it draws from is reset.
    void TearDown() override {
        if (renderer_ != nullptr) {
            renderer_->SetOverlayProvider(nullptr);
        }
        engine::ui::UiSystem::Reset();
        TowerPanels::TearDown();
    }

    // Leaves the scene loaded and tower_ set, which ExpectPanelsOnScreen relies on. The menu is
    // opened on a different tile from the tower's, so both panels are up at once.
    engine::Image Draw(int width, int height, const std::string& name) {
        engine::Screen::SetSize(width, height);
        Load();
        tower_ = BuildFirstTower();
        EXPECT_NE(tower_, nullptr);
        BuildInfo info = InfoAt({-3.75f, 0, -2.25f});
        UIBuildButton::Show(&info);
        UITowerView::Show(tower_);
        // As in the window, every frame is laid out before the next one runs.
        for (int i = 0; i < 30; ++i) {
            Frame();
            engine::ui::UiSystem::Layout(width, height);
        }
        // The provider is called during Render, so it must be installed first; the pixels are read
        // back only after that.
        renderer_->SetOverlayProvider(
            [](int w, int h) { return engine::ui::UiSystem::BuildDrawList(w, h); });
        renderer_->Render(width, height);
        engine::Image picture = renderer_->ReadPixels();
        std::filesystem::create_directories("panels-out");
        EXPECT_TRUE(picture.SavePng("panels-out/" + name + ".png").ok());
        return picture;
    }

    // The colour under the centre of an interface rectangle.
    static const std::uint8_t* At(const engine::Image& picture, const engine::ui::RectTransform* r,
                                  int height) {
        // The vertical axis is flipped: at height 720 an interface y of 100 lands in row 619. The
        // returned pointer refers to the picture's pixels, so the picture must outlive it.
        const engine::Vector2 c = r->worldRect().center();
        // Pictures are stored top row first; interface points count from the bottom.
        return picture.Pixel(static_cast<int>(c.x), height - 1 - static_cast<int>(c.y));
    }

    void ExpectPanelsOnScreen(const engine::Image& picture, int width, int height) {
        auto* panel = View().towerPanelRectT.get();
        const engine::ui::Rect r = panel->worldRect();
        EXPECT_GE(r.xMin(), 0.0f);
        EXPECT_LE(r.xMax(), static_cast<float>(width));
        // On the half of the screen away from the tower.
        const float towerX =
            engine::Camera::main()->WorldToScreenPoint(tower_->transform()->position()).x;
        // Compares two yes/no answers, so it covers both sides. On a 1280-wide screen a tower at x
        // = 500 requires the panel's centre to lie beyond 640.
        EXPECT_EQ(r.center().x > width * 0.5f, towerX < width * 0.5f) << r.center().x;
        const std::uint8_t* body = At(
            picture, View().lbTowerDesp2->gameObject()->GetComponent<engine::ui::RectTransform>(),
            height);
        // The three channels must total less than 270, an average below 90 each.
        EXPECT_LT(body[0] + body[1] + body[2], 3 * 90) << "panel body is dark";
        auto* button = Buttons().buttonList[0].rectT.get();
        const engine::ui::Rect b = button->worldRect();
        EXPECT_GE(b.xMin(), 0.0f);
        EXPECT_GE(b.width, 44.0f);
        // Sampled 4 pixels in from the left edge instead of at the centre, because the button also
        // carries an icon.
        const std::uint8_t* face =
            picture.Pixel(static_cast<int>(b.x + 4), height - 1 - static_cast<int>(b.center().y));
        EXPECT_GT(face[2], face[0] + 40) << "build button face is blue";
    }

    // Stays null when there is no GL context, which TearDown tests for.
    engine::Renderer* renderer_ = nullptr;
    UnitTower* tower_ = nullptr;
};

TEST_F(TowerPanelsPicture, LandscapeReference) {
    const engine::Image picture = Draw(1280, 720, "landscape");
    ExpectPanelsOnScreen(picture, 1280, 720);
}

// The same checks on a 720-wide screen, where the panel has much less room between the tower and
// the edge.
TEST_F(TowerPanelsPicture, TallPhone) {
    const engine::Image picture = Draw(720, 1280, "tall");
    ExpectPanelsOnScreen(picture, 720, 1280);
}

}  // namespace
