#include "battle/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Rampart.h"
#include "battle/ResourceDB.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ResourceManager)

namespace {

// The perk bonuses to resource gains and to regeneration, one per resource.
// The perk manager does not yet keep resource bonuses, so a live one answers
// 0 for each resource; without one there is no list at all, which leaves
// gains unscaled even when a caller gives its own multipliers.
std::vector<float> PerkRscGainMultipliers(std::size_t count) {
    return PerkManager::instance ? std::vector<float>(count, 0.0f) : std::vector<float>();
}
std::vector<float> PerkRscRegenBonuses(std::size_t count) {
    return PerkRscGainMultipliers(count);
}

}  // namespace

void ResourceManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("carryFromLastScene", carryFromLastScene);
    v.Field("startingValueList", startingValueList);
    v.Field("enableRscGen", enableRscGen);
    v.Field("rscGenRateList", rscGenRateList);
}

void ResourceManager::Init() {
    instance = this;
    rscList = ResourceDB::LoadClone();
    if (!carryFromLastScene) {
        std::size_t count = std::min(rscList.size(), startingValueList.size());
        for (std::size_t i = 0; i < count; ++i) {
            rscList[i].value = startingValueList[i];
        }
    } else {
        // A carried list comes from a level with the same database, so it
        // never outgrows it; the bound only guards a database edited mid-run.
        std::size_t count = std::min(rscList.size(), lastLevelValueList.size());
        for (std::size_t i = 0; i < count; ++i) {
            rscList[i].value = lastLevelValueList[i];
        }
    }
    initialValueList.clear();
    for (const Rsc& rsc : rscList) {
        initialValueList.push_back(rsc.value);
    }
    if (enableRscGen) {
        StartRoutine(RegenRoutine());
    }
}

engine::Routine ResourceManager::RegenRoutine() {
    std::vector<float> accumulated(rscList.size(), 0.0f);
    while (true) {
        co_await engine::WaitSeconds(1);
        std::vector<float> bonus = PerkRscRegenBonuses(rscList.size());
        std::vector<int> gain(rscList.size(), 0);
        bool gained = false;
        for (std::size_t i = 0; i < accumulated.size(); ++i) {
            float rate = i < rscGenRateList.size() ? rscGenRateList[i] : 0.0f;
            accumulated[i] += rate + (i < bonus.size() ? bonus[i] : 0.0f);
            // Whole units at once: subtracting one at a time never ends for
            // a rate so large that 1 is below its precision.
            const float whole = std::floor(accumulated[i]);
            if (whole >= 1) {
                gain[i] = Rsc::Clamp(whole);
                accumulated[i] -= whole;
                gained = true;
            }
        }
        if (gained) {
            GainResource(gain, {}, true);
        }
    }
}

int ResourceManager::GetResourceCount() {
    return instance ? static_cast<int>(instance->rscList.size()) : 0;
}

const std::vector<Rsc>& ResourceManager::GetResourceList() {
    static const std::vector<Rsc> none;
    return instance ? instance->rscList : none;
}

int ResourceManager::HasSufficientResource(const std::vector<int>& cost) {
    const std::vector<Rsc>& list = GetResourceList();
    if (cost.size() != list.size()) {
        engine::Debug::LogWarning("error, resource number doesnt match!    " +
                                  std::to_string(list.size()) + "     " +
                                  std::to_string(cost.size()));
        return -99;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].value < cost[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ResourceManager::SpendResource(std::vector<int>& cost) {
    if (ResourceManager* manager = instance.get()) {
        manager->ApplyChange(cost, -1, {}, false);
    }
}

void ResourceManager::GainResource(std::vector<int>& amounts, const std::vector<float>& mul,
                                   bool useMul) {
    if (ResourceManager* manager = instance.get()) {
        manager->ApplyChange(amounts, 1, mul, useMul);
    }
}

void ResourceManager::ApplyChange(std::vector<int>& list, int sign, const std::vector<float>& mul,
                                  bool useMul) {
    if (list.size() != rscList.size()) {
        return;
    }
    if (sign > 0 && useMul) {
        std::vector<float> factors = PerkRscGainMultipliers(rscList.size());
        for (std::size_t i = 0; i < factors.size() && i < mul.size(); ++i) {
            factors[i] += mul[i];
        }
        for (std::size_t i = 0; i < factors.size(); ++i) {
            // The product is taken in float, as the scaled gain always was.
            list[i] = Rsc::Clamp((factors[i] + 1) * static_cast<float>(list[i]));
        }
    }
    if (sign < 0) {
        for (int& entry : list) {
            entry = Rsc::Negate(entry);
        }
    }
    for (std::size_t i = 0; i < rscList.size(); ++i) {
        rscList[i].value = std::max(0, Rsc::Add(rscList[i].value, list[i]));
    }
    Rampart::OnResource(list);
}

void ResourceManager::OnGameOver(bool playerWon) {
    if (!playerWon || !instance) {
        return;
    }
    lastLevelValueList.clear();
    for (const Rsc& rsc : instance->rscList) {
        lastLevelValueList.push_back(rsc.value);
    }
}

void ResourceManager::OnRestartLevel() {
    lastLevelValueList = initialValueList;
}

}  // namespace game
