#include <gtest/gtest.h>

#include "battle/IndicatorControl.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"

using game::_TowerType;
using game::IndicatorControl;
using game::UnitTower;

namespace {

class IndicatorControlTest : public combattest::CombatFixture {
  protected:
    UnitTower* Tower(_TowerType type) {
        auto* tower = MakeUnit<UnitTower>("Tower", {0, 0, 0}, TowerLayer());
        tower->towerType = type;
        return tower;
    }
};

TEST_F(IndicatorControlTest, OnlyTowersWithARangeAreShownAndTheirRemovalClearsThem) {
    // Without a control nothing is kept and nothing fails.
    IndicatorControl::ShowTowerRangeIndicator(Tower(_TowerType::Turret));
    IndicatorControl::SetDragNDropPhase(true);
    EXPECT_FALSE(IndicatorControl::InDragNDropPhase());

    auto* control = engine::GameObject::Create("Indicators")->AddComponent<IndicatorControl>();
    control->Init();
    UnitTower* turret = Tower(_TowerType::Turret);
    UnitTower* other = Tower(_TowerType::AOE);
    for (_TowerType silent : {_TowerType::Resource, _TowerType::Block}) {
        IndicatorControl::ShowTowerRangeIndicator(turret);
        IndicatorControl::ShowTowerRangeIndicator(Tower(silent));
        EXPECT_EQ(control->currentTower.get(), nullptr);
    }
    IndicatorControl::ShowTowerRangeIndicator(turret);
    EXPECT_EQ(control->currentTower.get(), turret);
    IndicatorControl::TowerRemoved(other);
    EXPECT_EQ(control->currentTower.get(), turret);
    IndicatorControl::TowerRemoved(turret);
    EXPECT_EQ(control->currentTower.get(), nullptr);

    IndicatorControl::SetDragNDropPhase(true);
    EXPECT_TRUE(IndicatorControl::InDragNDropPhase());
    IndicatorControl::SetDragNDropPhase(false);
    EXPECT_FALSE(IndicatorControl::InDragNDropPhase());
}

}  // namespace
