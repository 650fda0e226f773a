// What a tower costs and what it is worth: build and upgrade prices with the
// perk discounts, the rounding of scaled prices, and the value a sale refunds.

#include <cmath>
#include <vector>

#include "battle/GameControl.h"
#include "battle/ResourceManager.h"
#include "battle/Rsc.h"
#include "battle/UnitTower.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"

namespace game {

void UnitTower::FitToResourceCount(std::vector<int>& list) {
    list.resize(static_cast<std::size_t>(ResourceManager::GetResourceCount()), 0);
}

std::vector<int> UnitTower::ApplyCostMultiplier(const std::vector<int>& list, float multiplier) {
    std::vector<int> scaled;
    scaled.reserve(list.size());
    for (int entry : list) {
        const double price = static_cast<double>(static_cast<float>(entry) * multiplier);
        double whole = std::floor(price);
        const double fraction = price - whole;
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) {
            whole += 1;
        }
        scaled.push_back(Rsc::Clamp(whole));
    }
    return scaled;
}

std::vector<int> UnitTower::GetCost(int option) const {
    if (isSampleTower) {
        return ApplyCostMultiplier(ActiveStat().cost, GetBuildCostMultiplier());
    }
    std::vector<int> cost;
    if (HasNextStatBlock()) {
        cost = stats[static_cast<std::size_t>(currentActiveStat + 1)].cost;
    } else if (option >= 0 && option < static_cast<int>(nextLevelTowerList.size()) &&
               nextLevelTowerList[static_cast<std::size_t>(option)]) {
        // A template is never initialised, so its list is fitted here: a
        // list of another length would pass the resource check and spend nothing.
        cost = nextLevelTowerList[static_cast<std::size_t>(option)]->GetBaseStats().cost;
        FitToResourceCount(cost);
    } else {
        engine::Debug::Log("no next level tower?");
        return {};
    }
    return ApplyCostMultiplier(cost, GetUpgradeCostMultiplier());
}

float UnitTower::GetBuildCostMultiplier() const {
    return 1 - PerkManager::GetTowerBuildCost(scaffoldID);
}

float UnitTower::GetUpgradeCostMultiplier() const {
    return 1 - PerkManager::GetTowerUpgradeCost(scaffoldID);
}

std::vector<int> UnitTower::GetValue() const {
    const float ratio = GameControl::GetSellTowerRefundRatio();
    std::vector<int> refund;
    refund.reserve(value.size());
    for (int entry : value) {
        refund.push_back(Rsc::Clamp(static_cast<float>(entry) * ratio));
    }
    return refund;
}

void UnitTower::AddValue(const std::vector<int>& list) {
    for (std::size_t i = 0; i < value.size() && i < list.size(); ++i) {
        value[i] = Rsc::Add(value[i], list[i]);
    }
}

}  // namespace game
