#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScenarioRun.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/ShippedScenarioFixture.h"
#include "ui/UIHUD.h"
#include "ui/UIPanels.h"

// The sample battle played through screen input alone, as a player's taps
// and keys reach it: through the input feed, the interface's event system and
// the battlefield's own pointer checks.

namespace {

class SandboxScreenInput : public ShippedScenarioFixture {
  protected:
    // Plays the scenario text; the report as JSON.
    static nlohmann::json Play(const std::string& text,
                               const std::function<void()>& lastFrame = nullptr) {
        auto scenario = game::ParseScenario(text, "input.json");
        EXPECT_TRUE(scenario.ok()) << scenario.error().ToString();
        if (!scenario.ok()) {
            return {};
        }
        game::ScenarioOutcome outcome = game::PlayScenario(scenario.value(), lastFrame);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
        return nlohmann::json::parse(outcome.report.ToJson());
    }

    static std::string Scenario(double maxSeconds, const std::string& actions) {
        std::string text = R"({ "scene": "Sandbox", "maxSeconds": )";
        text += std::to_string(maxSeconds);
        text += R"(, "actions": [ )";
        text += actions;
        text += " ] }";
        return text;
    }

    // A screen point of a scenario (origin top-left) as the engine's input
    // and the interface take it (origin bottom-left).
    static engine::Vector2 Flip(engine::Vector2 point) {
        return {point.x, static_cast<float>(engine::Screen::height()) - point.y};
    }

    // Where a HUD button is, in a scenario's screen coordinates: its
    // laid-out rectangle's centre once the battle has started.
    static std::string ButtonPoint(engine::GameObject* (*button)(game::UIHUD&)) {
        engine::Vector2 point{-1, -1};
        Play(Scenario(0.5, ""), [&] {
            game::UIHUD* hud = game::UIHUD::instance.get();
            ASSERT_NE(hud, nullptr) << "the Sandbox shows the HUD";
            engine::GameObject* object = button(*hud);
            ASSERT_NE(object, nullptr);
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(object->transform());
            ASSERT_NE(rect, nullptr);
            engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
            point = Flip(rect->worldRect().center());
        });
        game::ResetBattleProcess();
        EXPECT_GE(point.x, 0);
        return nlohmann::json::array({point.x, point.y}).dump();
    }
    static engine::GameObject* SpawnButton(game::UIHUD& hud) { return hud.butSpawn.rootObj.get(); }
    static engine::GameObject* MenuButton(game::UIHUD& hud) { return hud.butMenuObj.get(); }

    // The events of a report, by name.
    static int Count(const nlohmann::json& report, const std::string& event) {
        int count = 0;
        for (const auto& entry : report["events"]) {
            count += entry["event"] == event ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SandboxScreenInput, ATapOnTheNextWaveButtonStartsTheFirstWave) {
    const std::string at = ButtonPoint(&SpawnButton);
    const std::string tap = std::string(R"({ "t": 1, "do": "tap", "screen": )") + at + " }";
    const nlohmann::json before = Play(Scenario(3, ""));
    EXPECT_EQ(before["ui"]["wave"], "Wave: 0/8") << before["ui"].dump();
    EXPECT_EQ(Count(before, "onNewWaveE"), 0);

    const nlohmann::json report = Play(Scenario(3, tap));
    ASSERT_EQ(report["actions"].size(), 1u);
    EXPECT_EQ(report["actions"][0]["do"], "tap");
    EXPECT_EQ(report["actions"][0]["message"], "");
    EXPECT_EQ(Count(report, "onNewWaveE"), 1) << report["events"].dump();
    EXPECT_EQ(report["waves"]["current"], 1);
    EXPECT_EQ(report["ui"]["wave"], "Wave: 1/8") << report["ui"].dump();
    // The wave came with the release, a frame after the press, and at once:
    // not from the spawner's own countdown.
    for (const auto& entry : report["events"]) {
        if (entry["event"] == "onNewWaveE") {
            EXPECT_NEAR(entry["t"].get<double>(), 1.03, 0.011) << entry.dump();
        }
    }

    // A finger's tap, down and up, reaches the same button.
    std::string finger = R"({ "t": 1, "do": "pointer", "phase": "down", "screen": )";
    finger += at;
    finger += R"(, "id": 0 }, { "t": 1.1, "do": "pointer", "phase": "up", "screen": )";
    finger += at;
    finger += R"(, "id": 0 })";
    const nlohmann::json touched = Play(Scenario(3, finger));
    EXPECT_EQ(Count(touched, "onNewWaveE"), 1) << touched["actions"].dump();
    EXPECT_EQ(touched["ui"]["wave"], "Wave: 1/8");
}

TEST_F(SandboxScreenInput, ATapOnTheMenuButtonPausesTheBattle) {
    const std::string at = ButtonPoint(&MenuButton);
    const nlohmann::json report =
        Play(Scenario(2, std::string(R"({ "t": 1, "do": "tap", "screen": )") + at + " }"));
    EXPECT_EQ(report["actions"][0]["message"], "");
    // The game clock stopped with the release, two frames after the tap's
    // time; the script's clock went on to 2 s.
    EXPECT_DOUBLE_EQ(report["time"].get<double>(), 1.03);
    EXPECT_EQ(report["frames"], 120);
    // This battle pauses without a panel of its own: none is open.
    EXPECT_EQ(report["ui"]["panels"], nlohmann::json::array()) << report["ui"].dump();
}

// A panel counts as open while it is active, not faded out and on the
// screen; the stand-alone pause panel of the HUD template shows each way.
TEST_F(SandboxScreenInput, TheReportNamesThePanelsThatAreOpen) {
    const auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(1.0 / 60.0);
        }
    };
    struct Case {
        const char* what;
        std::function<void()> then;
        nlohmann::json panels;
    };
    const Case cases[] = {
        {"shown", [] {}, {"PauseMenu"}},
        {"faded out", [] { game::UIPauseMenu::instance->canvasGroup->alpha = 0; }, {}},
        {"hidden and parked",
         [&] {
             game::UIPauseMenu::Hide();
             frames(30);
         },
         {}},
        {"parked out of sight, though opaque",
         [] {
             game::UIPauseMenu::instance->transform()->SetLocalPosition({0, 99999, 0});
         },
         {}},
        {"inactive", [] { game::UIPauseMenu::instance->gameObject()->SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json report = Play(Scenario(0.5, ""), [&] {
            ASSERT_TRUE(game::UIPauseMenu::instance);
            game::UIPauseMenu::Show();
            frames(30);
            c.then();
        });
        EXPECT_EQ(report["ui"]["panels"], c.panels.is_null() ? nlohmann::json::array() : c.panels)
            << report["ui"].dump();
    }
}

// The interface reads settings; a scripted battle still leaves the
// player's data folder alone: its data lives in memory.
TEST_F(SandboxScreenInput, TheBattleInterfaceLeavesThePlayersDataAlone) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rampart-nodata-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::PlayerDatabase::SetDataFolder(folder.string());
    const nlohmann::json report = Play(Scenario(1, ""));
    EXPECT_EQ(report["ui"]["wave"], "Wave: 0/8");
    EXPECT_EQ(engine::PlayerDatabase::Path(), ":memory:");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a scripted run made the data folder";
    engine::PlayerDatabase::Reset();
    std::filesystem::remove_all(folder);
}

TEST_F(SandboxScreenInput, AKeyActionPressesThenReleasesTheKey) {
    // The key action runs after the frame at 1 s; the press is the next
    // frame's (the run ends after it at maxSeconds 1.01), the release the one
    // after (1.025).
    const std::string key = R"({ "t": 1, "do": "key", "key": "escape" })";
    bool down = false, held = false, up = false;
    Play(Scenario(1.01, key), [&] {
        down = engine::Input::GetKeyDown(engine::KeyCode::Escape);
        held = engine::Input::GetKey("escape");
    });
    EXPECT_TRUE(down);
    EXPECT_TRUE(held);
    const nlohmann::json report = Play(Scenario(1.025, key), [&] {
        up = engine::Input::GetKeyUp(engine::KeyCode::Escape);
        held = engine::Input::GetKey(engine::KeyCode::Escape);
    });
    EXPECT_TRUE(up);
    EXPECT_FALSE(held);
    EXPECT_EQ(report["actions"][0]["do"], "key");
    EXPECT_EQ(report["actions"][0]["message"], "");
}

TEST_F(SandboxScreenInput, ATapOnEmptySkyChangesNothingAndOneOffTheScreenIsRefused) {
    // The sky: above the field, clear of the HUD and of every collider.
    const engine::Vector2 sky{640, 120};
    bool clear = false;
    Play(Scenario(0.5, ""), [&] {
        engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
        const engine::Vector2 point = Flip(sky);
        engine::RaycastHit hit;
        clear = engine::ui::UiSystem::Raycast(point) == nullptr &&
                !engine::Physics::Raycast(
                    engine::Camera::main()->ScreenPointToRay({point.x, point.y, 0}), hit);
    });
    ASSERT_TRUE(clear) << "the probe point is not empty sky";

    const std::string build = R"({ "t": 0.5, "do": "build", "tower": 0, "pos": [-2.25, 0, 0.75] },
        { "t": 0.6, "do": "spawn" })";
    nlohmann::json idle = Play(Scenario(20, build));
    std::string taps = build;
    taps += R"(, { "t": 2, "do": "tap", "screen": [640, 120] },
            { "t": 3, "do": "tap", "screen": [1281, 10] },
            { "t": 3, "do": "pointer", "phase": "up", "screen": [10, 10] },
            { "t": 3, "do": "pointer", "phase": "move", "screen": [10, 10], "id": 2 })";
    nlohmann::json tapped = Play(Scenario(20, taps));
    const nlohmann::json actions = tapped["actions"];
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[2]["message"], "") << "a tap on the sky is a tap like any other";
    EXPECT_EQ(actions[3]["message"], "This point is not on the screen");
    EXPECT_EQ(actions[4]["message"], "The mouse button is not down");
    EXPECT_EQ(actions[5]["message"], "Finger 2 is not down");
    // Apart from the action list, the battle went exactly as without them.
    idle.erase("actions");
    tapped.erase("actions");
    EXPECT_EQ(tapped, idle);
}

}  // namespace
