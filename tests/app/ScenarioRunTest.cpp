#include "app/ScenarioRun.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Scenario.h"
#include "battle/IndicatorControl.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "support/ShippedScenarioFixture.h"

// The scripted select and pointer actions, played on the sample battle: what
// the markers show afterwards is what a player's tap and pointer would show.

namespace {

class ScenarioMarkers : public ShippedScenarioFixture {
  protected:
    // Plays the actions (a JSON list) on the Sandbox for two seconds.
    game::ScenarioOutcome Play(const std::string& actions) {
        auto scenario = game::ParseScenario(
            R"({ "scene": "Sandbox", "maxSeconds": 2, "actions": )" + actions + "}", "t.json");
        EXPECT_TRUE(scenario.ok()) << scenario.error().ToString();
        game::ScenarioOutcome outcome = game::PlayScenario(scenario.value());
        EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
        return outcome;
    }

    // A marker the indicator control made, by its name under the control.
    static engine::GameObject* Marker(const char* name) {
        game::IndicatorControl* control = game::IndicatorControl::instance.get();
        if (control == nullptr) {
            return nullptr;
        }
        engine::Transform* found = control->transform()->Find(name);
        return found != nullptr ? found->gameObject() : nullptr;
    }
};

// Tiles of the Field (1.5 m grid) the tests build on and point at.
constexpr float kTowerX = -2.25f, kTowerZ = 0.75f;
constexpr float kFreeX = 0.75f, kFreeZ = -0.75f;

TEST_F(ScenarioMarkers, SelectShowsTheTowersMarkerAndRange) {
    game::ScenarioOutcome outcome = Play(R"([
        { "t": 0.5, "do": "build", "tower": "GunJet1", "pos": [-2.25, 0, 0.75] },
        { "t": 1.0, "do": "select", "pos": [-2.2, 0, 0.8] },
        { "t": 1.0, "do": "select", "pos": [4.0, 0, 4.0] } ])");
    const auto& actions = outcome.report.actions;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].what, "select");
    EXPECT_TRUE(actions[1].ran);
    EXPECT_EQ(actions[1].message, "");
    // No tower on that tile: refused, and the selection stays.
    EXPECT_EQ(actions[2].message, "No tower at this point");

    game::IndicatorControl* control = game::IndicatorControl::instance.get();
    ASSERT_NE(control, nullptr);
    game::UnitTower* tower = control->currentTower.get();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->unitName, "GunJet1");

    engine::GameObject* selected = Marker("TileIndicator_Selected");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->activeInHierarchy());
    EXPECT_NEAR(selected->transform()->position().x, kTowerX, 1e-3);
    EXPECT_NEAR(selected->transform()->position().z, kTowerZ, 1e-3);
    ASSERT_NE(control->indicatorSelectedRenderer.get(), nullptr);
    const engine::Color colour = control->indicatorSelectedRenderer->material().GetColor("_Color");
    EXPECT_EQ(colour, engine::Color(0, 1, 0, 1));

    // The range disc stands on the tower, as wide as its range.
    engine::GameObject* disc = control->rangeIndicatorObj.get();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(disc->activeInHierarchy());
    EXPECT_EQ(disc->transform()->parent(), tower->transform());
    EXPECT_NEAR(disc->transform()->lossyScale().x, 2 * tower->GetRange(), 1e-3);
}

TEST_F(ScenarioMarkers, PointerMovesTheHoverCursorToTheTileUnderIt) {
    // The cursor marks any tile of a platform, a tower's included, and
    // nothing elsewhere; a point outside the picture is refused and leaves
    // the pointer where it was (the corner, off the platforms).
    struct Case {
        const char* pos;
        const char* message;
        bool shown;
        float x, z;  // the tile marked
    };
    const Case cases[] = {
        {"[0.6, 0, -0.9]", "", true, kFreeX, kFreeZ},
        {"[-2.25, 0, 0.75]", "", true, kTowerX, kTowerZ},
        {"[-10, 0, -5]", "", false, 0, 0},
        {"[0, 0, -60]", "This point is not on the screen", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        game::ScenarioOutcome outcome = Play(std::string(R"([
            { "t": 0.5, "do": "build", "tower": "GunJet1", "pos": [-2.25, 0, 0.75] },
            { "t": 1.0, "do": "pointer", "pos": )") +
                                             c.pos + "} ]");
        ASSERT_EQ(outcome.report.actions.size(), 2u);
        EXPECT_EQ(outcome.report.actions[1].what, "pointer");
        EXPECT_TRUE(outcome.report.actions[1].ran);
        EXPECT_EQ(outcome.report.actions[1].message, c.message);
        engine::GameObject* cursor = Marker("TileIndicator_Cursor");
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->activeInHierarchy(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(cursor->transform()->position().x, c.x, 1e-3);
            EXPECT_NEAR(cursor->transform()->position().z, c.z, 1e-3);
        }
        game::ResetBattleProcess();
    }
}

}  // namespace
