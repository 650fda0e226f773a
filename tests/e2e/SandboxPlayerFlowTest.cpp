#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScenarioRun.h"
#include "app/WindowRun.h"
#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GoldenImage.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/ShippedScenarioFixture.h"
#include "ui/UIBuildButton.h"
#include "ui/UIHUD.h"
#include "ui/UIMainControl.h"
#include "ui/UITowerView.h"

// A player's whole round on the sample battle, by screen input alone: taps
// (or touches) on the Field, the build menu, the tower panel and the HUD, and
// keys. Every point is found where the interface laid it out, or where the
// camera shows a tile, by playing the same script up to that moment: a run is
// the same every time, so the battle stands there exactly as it will when the
// tap comes.

namespace {

using nlohmann::json;

// Tiles of the Field (1.5 m grid, centred on the origin), clear of the HUD.
constexpr engine::Vector3 kTileA{-2.25f, 0, 0.75f};
constexpr engine::Vector3 kTileB{0.75f, 0, -0.75f};
constexpr engine::Vector3 kTileC{2.25f, 0, 2.25f};

// A screen point of the scenario format: pixels from the top-left corner.
struct Point {
    float x = -1;
    float y = -1;
    std::string Json() const { return json::array({x, y}).dump(); }
};

class SandboxPlayerFlow : public ShippedScenarioFixture {
  protected:
    // The script so far, played up to `until`; `look` runs after its last
    // frame, with the battle standing as the report describes it.
    json Play(double until, const std::function<void()>& look = nullptr) const {
        std::string text = R"({ "scene": "Sandbox", "touch": )";
        text += touch ? "true" : "false";
        text += R"(, "screen": )" + json::array({screen[0], screen[1]}).dump();
        text += R"(, "maxSeconds": )" + std::to_string(until) + R"(, "actions": [ )";
        for (std::size_t i = 0; i < actions.size(); ++i) {
            text += (i == 0 ? "" : ", ") + actions[i];
        }
        text += " ] }";
        auto scenario = game::ParseScenario(text, "flow.json");
        EXPECT_TRUE(scenario.ok()) << scenario.error().ToString();
        if (!scenario.ok()) {
            return {};
        }
        game::ScenarioOutcome outcome = game::PlayScenario(scenario.value(), look);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
        json report = json::parse(outcome.report.ToJson());
        game::ResetBattleProcess();
        return report;
    }

    // Where an object of the interface is at `until`: the centre of its
    // laid-out rectangle; (-1, -1) when it has none.
    Point Find(double until, const std::function<engine::GameObject*()>& object) const {
        Point point;
        Play(until, [&] {
            engine::GameObject* found = object();
            ASSERT_NE(found, nullptr);
            const auto* rect = dynamic_cast<engine::ui::RectTransform*>(found->transform());
            ASSERT_NE(rect, nullptr) << found->name();
            engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
            point = Flip(rect->worldRect().center());
        });
        EXPECT_GE(point.x, 0);
        return point;
    }

    // Where the main camera shows a world point.
    Point Tile(const engine::Vector3& world) const {
        Point point;
        Play(0.1, [&] {
            const engine::Vector3 seen = engine::Camera::main()->WorldToScreenPoint(world);
            point = Flip({seen.x, seen.y});
        });
        return point;
    }

    // The point's top-left form; the interface and the camera count from the
    // bottom-left.
    static Point Flip(engine::Vector2 p) {
        return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
    }

    // A tap: the mouse's, or with `fingers` finger 0 down and up again.
    void Tap(double t, const Point& at) {
        if (!fingers) {
            actions.push_back(R"({ "t": )" + std::to_string(t) + R"(, "do": "tap", "screen": )" +
                              at.Json() + " }");
            return;
        }
        for (const char* phase : {"down", "up"}) {
            actions.push_back(R"({ "t": )" + std::to_string(t) +
                              R"(, "do": "pointer", "phase": ")" + phase + R"(", "screen": )" +
                              at.Json() + R"(, "id": 0 })");
            t += 0.05;
        }
    }

    // The build menu's button for a tower kind.
    static engine::GameObject* BuildButton(const std::string& unitName) {
        const std::vector<game::UnitTower*> towers = game::BuildManager::GetTowerList();
        game::UIBuildButton* menu = game::UIBuildButton::instance.get();
        for (std::size_t i = 0; menu != nullptr && i < towers.size(); ++i) {
            if (towers[i]->unitName == unitName && i < menu->buttonList.size()) {
                return menu->buttonList[i].rootObj.get();
            }
        }
        return nullptr;
    }
    static game::UITowerView& View() { return *game::UITowerView::instance; }
    static std::string Label(const engine::Ref<engine::ui::Text>& text) {
        return text ? text->text : "<none>";
    }

    static bool Lists(const json& list, const std::string& name) {
        for (const auto& entry : list) {
            if (entry == name) {
                return true;
            }
        }
        return false;
    }
    static int Count(const json& report, const std::string& event) {
        int count = 0;
        for (const auto& entry : report["events"]) {
            count += entry["event"] == event ? 1 : 0;
        }
        return count;
    }
    static std::string Money(const json& report) { return report["ui"]["resources"][0]; }

    // Every action so far was taken.
    static void ExpectAllTaken(const json& report) {
        for (const auto& action : report["actions"]) {
            EXPECT_EQ(action["message"], "") << action.dump();
        }
    }

    std::array<int, 2> screen{1280, 720};
    bool touch = false;    // the scenario's "touch"
    bool fingers = false;  // taps as touches of finger 0
    std::vector<std::string> actions;
};

TEST_F(SandboxPlayerFlow, BuildUpgradeSellWaveAndFastForwardByTaps) {
    // An empty tile opens the build menu.
    Tap(0.5, Tile(kTileA));
    json report = Play(1.0);
    EXPECT_TRUE(Lists(report["ui"]["panels"], "BuildButtons")) << report["ui"].dump();
    EXPECT_EQ(Money(report), "150");

    // The GunJet's button builds it there; its 20 leave the resource label.
    Tap(1.0, Find(1.0, [] { return BuildButton("GunJet1"); }));
    report = Play(1.5);
    EXPECT_EQ(Money(report), "130") << report["ui"].dump();
    ASSERT_EQ(report["towers"].size(), 1u);
    EXPECT_EQ(report["towers"][0]["unitName"], "GunJet1");
    EXPECT_FALSE(Lists(report["ui"]["panels"], "BuildButtons")) << "the menu closes on a build";

    // The built tower, tapped, opens its panel with its name and level.
    Tap(3.0, Tile(kTileA));
    std::string name, level;
    report = Play(3.5, [&] {
        name = Label(View().lbTowerName);
        level = Label(View().lbTowerLevel);
    });
    EXPECT_TRUE(Lists(report["ui"]["panels"], "TowerView")) << report["ui"].dump();
    EXPECT_EQ(name, "GunJet1");
    EXPECT_EQ(level, "lvl1");

    // Upgrade: the next level's 25 are paid and the level label moves on.
    Tap(3.5, Find(3.5, [] { return View().butUpgradeObj1.get(); }));
    report = Play(5.0, [&] { level = Label(View().lbTowerLevel); });
    EXPECT_EQ(Money(report), "105") << report["ui"].dump();
    EXPECT_EQ(level, "lvl2");
    EXPECT_EQ(report["towers"][0]["level"], 2);

    // Sell: the tower comes down and the refund its button shows arrives in
    // the resource label.
    std::string refund;
    Play(5.0, [&] { refund = Label(View().butSell.label); });
    ASSERT_FALSE(refund.empty());
    Tap(5.0, Find(5.0, [] { return View().butSellObj.get(); }));
    report = Play(6.5);
    EXPECT_EQ(Money(report), std::to_string(105 + std::stoi(refund))) << report["ui"].dump();
    EXPECT_GT(std::stoi(refund), 0);
    EXPECT_EQ(report["towers"].size(), 0u);
    EXPECT_EQ(Count(report, "onTowerSoldE"), 1) << report["events"].dump();
    EXPECT_FALSE(Lists(report["ui"]["panels"], "TowerView")) << report["ui"].dump();

    // The next-wave button calls the first wave.
    EXPECT_EQ(report["ui"]["wave"], "Wave: 0/8");
    Tap(6.5, Find(6.5, [] { return game::UIHUD::instance->butSpawn.rootObj.get(); }));
    // Fast-forward speeds the game clock up, and a second tap on the same
    // button (its face hidden while on) slows it again.
    const Point fastForward = Find(7.0, [] { return game::UIHUD::instance->butFF.rootObj.get(); });
    Tap(7.0, fastForward);
    float scale = 0;
    bool on = false;
    report = Play(8.0, [&] {
        scale = engine::Time::timeScale();
        on = game::GameControl::IsFastForwardOn();
    });
    ExpectAllTaken(report);
    EXPECT_EQ(Count(report, "onNewWaveE"), 1) << report["events"].dump();
    EXPECT_EQ(report["ui"]["wave"], "Wave: 1/8");
    EXPECT_TRUE(on);
    EXPECT_GT(scale, 1.0f);
    Tap(9.0, fastForward);
    report = Play(10.0, [&] {
        scale = engine::Time::timeScale();
        on = game::GameControl::IsFastForwardOn();
    });
    ExpectAllTaken(report);
    EXPECT_FALSE(on);
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

TEST_F(SandboxPlayerFlow, EscapeClosesTheTowerPanelAndARefusedBuildSaysWhy) {
    Tap(0.5, Tile(kTileB));
    Tap(1.0, Find(1.0, [] { return BuildButton("Beam1"); }));
    Tap(4.0, Tile(kTileB));
    json report = Play(4.5);
    EXPECT_EQ(Money(report), "40") << "a Beam costs 110 of the 150";
    ASSERT_TRUE(Lists(report["ui"]["panels"], "TowerView")) << report["ui"].dump();

    actions.push_back(R"({ "t": 4.5, "do": "key", "key": "escape" })");
    report = Play(5.0);
    EXPECT_FALSE(Lists(report["ui"]["panels"], "TowerView")) << report["ui"].dump();
    EXPECT_EQ(report["towers"].size(), 1u) << "closing the panel leaves the tower";

    // A second Beam is more than the 40 left: refused with the build
    // manager's word in the message stack, the money and the menu as they were.
    Tap(5.0, Tile(kTileC));
    Tap(5.5, Find(5.5, [] { return BuildButton("Beam1"); }));
    report = Play(6.0);
    ExpectAllTaken(report);
    EXPECT_EQ(report["ui"]["messages"], json::array({"Insufficient Resource"}))
        << report["ui"].dump();
    EXPECT_EQ(Money(report), "40");
    EXPECT_EQ(report["towers"].size(), 1u);
    EXPECT_TRUE(Lists(report["ui"]["panels"], "BuildButtons")) << report["ui"].dump();
    // The message fades away in real time; after a few seconds the stack is empty.
    report = Play(10.0);
    EXPECT_EQ(report["ui"]["messages"], json::array()) << report["ui"].dump();
}

TEST_F(SandboxPlayerFlow, InTouchModeTheFirstTouchPreviewsAndTheSecondBuilds) {
    touch = true;
    fingers = true;
    Tap(0.5, Tile(kTileA));
    json report = Play(1.0);
    ASSERT_TRUE(Lists(report["ui"]["panels"], "BuildButtons")) << report["ui"].dump();

    const Point button = Find(1.0, [] { return BuildButton("GunJet1"); });
    Tap(1.0, button);
    bool armed = false, tooltip = false, preview = false;
    report = Play(1.5, [&] {
        game::UIBuildButton& menu = *game::UIBuildButton::instance;
        armed = menu.currentButtonID >= 0 &&
                game::BuildManager::GetTowerList()[menu.currentButtonID]->unitName == "GunJet1";
        tooltip = menu.tooltipObj && menu.tooltipObj->activeInHierarchy() &&
                  Label(menu.lbTooltipName) == "GunJet1";
        game::UnitTower* sample = game::BuildManager::GetSampleTower(menu.currentButtonID);
        preview = sample != nullptr && sample->gameObject()->activeInHierarchy();
    });
    ExpectAllTaken(report);
    EXPECT_TRUE(armed);
    EXPECT_TRUE(tooltip) << "the first touch shows the tower's name and cost";
    EXPECT_TRUE(preview) << "and a preview of the tower on its tile";
    EXPECT_EQ(Money(report), "150");
    EXPECT_EQ(report["towers"].size(), 0u);
    EXPECT_TRUE(Lists(report["ui"]["panels"], "BuildButtons"));

    Tap(1.5, button);
    report = Play(2.0);
    ExpectAllTaken(report);
    EXPECT_EQ(Money(report), "130");
    ASSERT_EQ(report["towers"].size(), 1u);
    EXPECT_EQ(report["towers"][0]["unitName"], "GunJet1");

    // Without "touch" the same first touch builds at once.
    touch = false;
    actions.clear();
    Tap(0.5, Tile(kTileA));
    Tap(1.0, button);
    report = Play(1.5);
    EXPECT_EQ(Money(report), "130") << "a mouse-mode battle builds on the first touch";
}

// The battle screen as the player sees it, at the reference landscape size
// and on a tall phone: two towers built and a wave called by taps, the
// creeps on the Field under fire with their health bars, then a build menu
// opened on a free tile, or the panel of a tower. The goldens are the
// pictures a quarter the size (small enough to keep, and still showing where
// every panel and label sits); the full pictures go to battle-screen-out/
// of the working folder to be looked at.
class BattleScreenPicture : public SandboxPlayerFlow {
  protected:
    void SetUp() override {
        SandboxPlayerFlow::SetUp();
        std::string reason;
        renderer_ = rendertest::SharedRenderer(reason);
        if (renderer_ == nullptr) {
            GTEST_SKIP() << "no GL context: " << reason;
        }
    }
    void TearDown() override {
        if (renderer_ != nullptr) {
            renderer_->SetOverlayProvider(nullptr);
        }
        SandboxPlayerFlow::TearDown();
    }

    // The defence and the first wave, by taps at this screen size.
    void Battle(int width, int height) {
        screen = {width, height};
        Tap(0.5, Tile(kTileA));
        Tap(1.0, Find(1.0, [] { return BuildButton("GunJet1"); }));
        Tap(1.5, Tile(kTileB));
        Tap(2.0, Find(2.0, [] { return BuildButton("Cannon1"); }));
        Tap(2.5, Find(2.5, [] { return game::UIHUD::instance->butSpawn.rootObj.get(); }));
    }

    // The screen at `until`, drawn as the scenario screenshot draws it;
    // saved whole under `name`, compared shrunk with the golden of that name.
    void ExpectPicture(double until, const std::string& name) {
        engine::Image picture;
        const json report = Play(until, [&] {
            game::DrawFrameOfNoTime(*renderer_, screen[0], screen[1]);
            picture = renderer_->ReadPixels();
        });
        ExpectAllTaken(report);
        ASSERT_EQ(picture.width, screen[0]);
        std::filesystem::create_directories("battle-screen-out");
        EXPECT_TRUE(picture.SavePng("battle-screen-out/" + name + ".png").ok());
        EXPECT_EQ(rendertest::CompareWithGolden(rendertest::Shrink(picture, 4), name), "");
    }

    void ExpectBothPanels(int width, int height, const std::string& name) {
        Battle(width, height);
        const std::vector<std::string> battle = actions;
        // Creeps under fire on the Field.
        constexpr double kAt = 11;
        int damaged = 0;
        Play(kAt, [&] {
            for (game::UnitCreep* creep : engine::FindObjectsOfType<game::UnitCreep>()) {
                damaged += creep->HP < creep->GetFullHP() ? 1 : 0;
            }
        });
        EXPECT_GT(damaged, 0) << "no creep has been hit yet";

        Tap(kAt, Tile(kTileC));
        const json build = Play(kAt + 0.5);
        EXPECT_TRUE(Lists(build["ui"]["panels"], "BuildButtons")) << build["ui"].dump();
        ExpectPicture(kAt + 0.5, name + "-build");

        actions = battle;
        Tap(kAt, Tile(kTileA));
        const json tower = Play(kAt + 0.5);
        EXPECT_TRUE(Lists(tower["ui"]["panels"], "TowerView")) << tower["ui"].dump();
        ExpectPicture(kAt + 0.5, name + "-tower");
    }

    engine::Renderer* renderer_ = nullptr;
};

TEST_F(BattleScreenPicture, Landscape) {
    ExpectBothPanels(1280, 720, "battle-screen");
}

TEST_F(BattleScreenPicture, TallPhone) {
    ExpectBothPanels(720, 1280, "battle-screen-tall");
}

}  // namespace
