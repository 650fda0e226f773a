#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScenarioRun.h"
#include "app/WindowRun.h"
#include "battle/BuildManager.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GoldenImage.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/UIUpgradeScreen.h"
#include "support/ShippedScenarioFixture.h"
#include "ui/UIBuildButton.h"
#include "ui/UITowerView.h"

// The upgrade screen played by screen input alone: taps on its cells and
// buttons, as the scripted runner and a player's pointer reach them, on the
// shipped screen, catalogue and battle.

namespace {

using engine::CurrencyStore;
using engine::SaveStore;
using game::UIUpgradeScreen;
using nlohmann::json;

// The centre of an object's laid-out rectangle, from the bottom-left as the
// input takes it.
engine::Vector2 Centre(engine::GameObject* object) {
    EXPECT_NE(object, nullptr);
    if (object == nullptr) {
        return {-1, -1};
    }
    engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
    const auto* rect = dynamic_cast<engine::ui::RectTransform*>(object->transform());
    EXPECT_NE(rect, nullptr) << object->name();
    return rect != nullptr ? rect->worldRect().center() : engine::Vector2{-1, -1};
}

engine::GameObject* CellOf(const std::string& item) {
    const UIUpgradeScreen::Entry* entry = UIUpgradeScreen::instance->FindEntry(item);
    return entry != nullptr ? entry->cell.rootObj.get() : nullptr;
}

engine::GameObject* BuyButton() {
    return UIUpgradeScreen::instance->butBuy.rootObj.get();
}

std::string TextOf(const engine::Ref<engine::ui::Text>& text) {
    return text && text->gameObject()->activeInHierarchy() ? text->text : std::string();
}

class UpgradeScreenInput : public ShippedScenarioFixture {
  protected:
    // The script so far on the upgrade screen, with `coins` Gear to spend;
    // `look` runs after its last frame, the screen as the script left it.
    void Play(int coins, const std::function<void()>& look) const {
        std::string text = R"({ "scene": "Upgrade", "maxSeconds": )";
        text += std::to_string(1 + 0.1 * static_cast<double>(taps_.size()));
        text += R"(, "coins": )" + std::to_string(coins) + R"(, "actions": [ )";
        for (std::size_t i = 0; i < taps_.size(); ++i) {
            text += (i == 0 ? "" : ", ") + taps_[i];
        }
        text += " ] }";
        auto scenario = game::ParseScenario(text, "upgrade.json");
        ASSERT_TRUE(scenario.ok()) << scenario.error().ToString();
        game::ScenarioOutcome outcome = game::PlayScenario(scenario.value(), look);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
        for (const game::ReportAction& action : outcome.report.actions) {
            EXPECT_TRUE(action.ran && action.message.empty()) << action.index << action.message;
        }
        game::ResetBattleProcess();
    }

    // A tap on what `object` names, where the screen lays it out.
    void Tap(const std::function<engine::GameObject*()>& object) {
        engine::Vector2 at;
        Play(0, [&] { at = Centre(object()); });
        const std::string point =
            json::array({at.x, static_cast<float>(engine::Screen::height()) - at.y}).dump();
        const double t = 0.2 + 0.1 * static_cast<double>(taps_.size());
        if (!fingers_) {
            taps_.push_back(R"({ "t": )" + std::to_string(t) + R"(, "do": "tap", "screen": )" +
                            point + " }");
            return;
        }
        // Finger 0 down, and up again a little later at the same place.
        taps_.push_back(R"({ "t": )" + std::to_string(t) +
                        R"(, "do": "pointer", "phase": "down", "id": 0, "screen": )" + point +
                        " }, " + R"({ "t": )" + std::to_string(t + 0.05) +
                        R"(, "do": "pointer", "phase": "up", "id": 0, "screen": )" + point + " }");
    }
    void TapCell(const std::string& item) {
        Tap([item] { return CellOf(item); });
    }
    void TapBuy() { Tap(&BuyButton); }

    std::vector<std::string> taps_;
    bool fingers_ = false;
};

TEST_F(UpgradeScreenInput, ATapOnACellAndOneOnBuyBuyTheNextLevel) {
    TapCell("GunJetRange1");
    TapBuy();
    Play(500, [] {
        EXPECT_EQ(SaveStore::LoadInt("GunJetRange"), 1);
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 400);
        UIUpgradeScreen& screen = *UIUpgradeScreen::instance;
        EXPECT_EQ(TextOf(screen.lbCoins), "400");
        EXPECT_EQ(TextOf(screen.FindEntry("GunJetRange1")->cell.labelAlt2), "Owned");
        EXPECT_EQ(TextOf(screen.lbMessage), "Bought GunJet Range, level 1");
        // The next level of the line comes up, one tap on Buy away.
        EXPECT_EQ(TextOf(screen.lbInfoName), "GunJet Range, level 2");
        EXPECT_EQ(TextOf(screen.lbInfoState), "Price: 200 Gear");
    });
    TapBuy();
    Play(500, [] {
        EXPECT_EQ(SaveStore::LoadInt("GunJetRange"), 2);
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 200);
    });
}

TEST_F(UpgradeScreenInput, AFingerBuysAsTheMouseDoes) {
    fingers_ = true;
    Tap([] { return UIUpgradeScreen::instance->tabList[1].rootObj.get(); });  // Slow
    TapCell("SlowTime1");
    TapBuy();
    Play(150, [] {
        EXPECT_EQ(SaveStore::LoadInt("SlowTime"), 1);
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 50);
        EXPECT_EQ(TextOf(UIUpgradeScreen::instance->lbMessage), "Bought Slow Duration, level 1");
    });
}

TEST_F(UpgradeScreenInput, TooLittleGearIsRefusedOnScreenWithNothingSpent) {
    Tap([] { return UIUpgradeScreen::instance->tabList[6].rootObj.get(); });  // Beam
    TapCell("BeamStuns1");
    TapBuy();
    Play(60, [] {
        UIUpgradeScreen& screen = *UIUpgradeScreen::instance;
        EXPECT_EQ(TextOf(screen.lbRefusal), "Not enough Gear: 100 Gear needed, 60 Gear held");
        EXPECT_EQ(TextOf(screen.lbMessage), "");
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 60);
        EXPECT_EQ(SaveStore::LoadInt("BeamStun", -1), 0);
        EXPECT_EQ(TextOf(screen.FindEntry("BeamStuns1")->cell.labelAlt2), "100");
    });
}

TEST_F(UpgradeScreenInput, ALockedLevelCannotBeBoughtByTaps) {
    Tap([] { return UIUpgradeScreen::instance->tabList[game::kAtomTab].rootObj.get(); });
    TapCell("AtomDamage7");
    TapBuy();
    Play(100000, [] {
        UIUpgradeScreen& screen = *UIUpgradeScreen::instance;
        EXPECT_EQ(TextOf(screen.lbInfoName), "Atom Damage, level 7");
        EXPECT_EQ(TextOf(screen.lbInfoState), "Locked: buy level 1 first");
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 100000);
        EXPECT_EQ(SaveStore::LoadInt("AtomDamage", -1), 0);
    });
}

// Bought on the screen, shown in the next battle: the towers of the Sandbox
// carry the level, as its tower panel says. Played by input alone through
// one process, as a player would: the upgrade screen, Back to the first scene
// of the index (the Sandbox), a tower built and tapped.
class UpgradeThenBattle : public ShippedScenarioFixture {
  protected:
    void SetUp() override {
        ShippedScenarioFixture::SetUp();
        game::ResetBattleProcess();
        ASSERT_TRUE(engine::PlayerDatabase::OpenInMemory().ok());
        engine::Screen::SetSize(1280, 720);
        UIUpgradeScreen::returnScene.clear();
    }
    void TearDown() override {
        engine::PlayerDatabase::Reset();
        ShippedScenarioFixture::TearDown();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(1.0 / 60.0);
        }
    }
    // A press in one frame, the release in the next, at a point from the
    // bottom-left.
    static void Click(engine::Vector2 at) {
        engine::InputFeed::MoveMouse(at);
        engine::InputFeed::PressMouse(0);
        Frames(1);
        engine::InputFeed::ReleaseMouse(0);
        Frames(2);
    }
    static engine::Vector2 Seen(const engine::Vector3& world) {
        const engine::Vector3 point = engine::Camera::main()->WorldToScreenPoint(world);
        return {point.x, point.y};
    }
};

TEST_F(UpgradeThenBattle, ALevelBoughtOnTheScreenShowsInTheNextBattle) {
    ASSERT_TRUE(CurrencyStore::SetBalance("coins", 1000).ok());
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Upgrade").ok());
    Frames(2);
    Click(Centre(CellOf("GunJetCrift1")));
    Click(Centre(BuyButton()));
    Click(Centre(BuyButton()));  // level 2, which came up after level 1
    ASSERT_EQ(SaveStore::LoadInt("GunJetCrift"), 2);
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 700);

    Click(Centre(UIUpgradeScreen::instance->butBackObj.get()));
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "Sandbox");
    Frames(2);

    // The database the battle built from carries the level on every tier...
    for (int tier = 0; tier < 4; ++tier) {
        EXPECT_FLOAT_EQ(
            game::Rampart::GetTowerDBList()[static_cast<std::size_t>(tier)]->stats[0].crit.chance,
            0.06f);
    }
    // ...and a GunJet built by taps shows it in its panel.
    const engine::Vector3 tile{-0.75f, 0, 2.25f};
    Click(Seen(tile));
    ASSERT_NE(game::UIBuildButton::instance.get(), nullptr);
    Click(Centre(game::UIBuildButton::instance->buttonList[0].rootObj.get()));
    Frames(120);
    Click(Seen(tile));
    game::UITowerView& view = *game::UITowerView::instance;
    ASSERT_NE(view.currentTower.get(), nullptr) << "the tap did not open the tower's panel";
    EXPECT_EQ(view.currentTower->unitName, "GunJet1");
    const std::string stats = view.lbTowerDesp1->text;
    EXPECT_NE(stats.find("6% Chance to X2 Damage"), std::string::npos) << stats;

    // Its next tier was rewritten with it.
    ASSERT_EQ(view.currentTower->Upgrade(0), "");
    Frames(180);
    Click(Seen(tile));
    ASSERT_NE(view.currentTower.get(), nullptr);
    EXPECT_EQ(view.currentTower->unitName, "GunJet2");
    EXPECT_NE(view.lbTowerDesp1->text.find("6% Chance to X2 Damage"), std::string::npos)
        << view.lbTowerDesp1->text;

    // A picture of that panel for a person to look at (not compared).
    std::string reason;
    if (engine::Renderer* renderer = rendertest::SharedRenderer(reason)) {
        game::DrawFrameOfNoTime(*renderer, 1280, 720);
        renderer->SetOverlayProvider(nullptr);
        std::filesystem::create_directories("upgrade-screen-out");
        EXPECT_TRUE(renderer->ReadPixels().SavePng("upgrade-screen-out/next-battle.png").ok());
    }
}

}  // namespace
