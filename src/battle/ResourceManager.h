#pragma once

// The battle's economy: the live amount of each resource kind, whether a cost
// can be paid, spending and gaining (gains scaled by perk bonuses), growth
// over game time, and the amounts carried from a won level into the next.

#include <vector>

#include "battle/Rsc.h"
#include "platform/runtime/Routine.h"
#include "platform/scene/GameObject.h"

namespace game {

class ResourceManager : public engine::Behaviour {
    ENGINE_COMPONENT(ResourceManager)
  public:
    static inline engine::Ref<ResourceManager> instance;

    // Start with what the last won level ended with, instead of startingValueList.
    bool carryFromLastScene = false;
    // Starting amounts by resource index; resources past its end keep the
    // database amount.
    std::vector<int> startingValueList;
    bool enableRscGen = false;
    // Amount per second, by resource index.
    std::vector<float> rscGenRateList;

    // The live amounts: clones of the database list.
    std::vector<Rsc> rscList;

    // Kept for the process, across scene loads: what the next carrying level
    // starts with, and what the current level started with.
    static inline std::vector<int> lastLevelValueList;
    static inline std::vector<int> initialValueList;

    void Fields(engine::FieldVisitor& v) override;

    // Called by the battle control on its creation.
    void Init();

    static int GetResourceCount();
    // Empty without a manager.
    static const std::vector<Rsc>& GetResourceList();
    // -1 when every amount covers its cost entry, else the first resource that
    // falls short; -99 (logged) when the list does not have one entry per resource.
    static int HasSufficientResource(const std::vector<int>& cost);
    // The lists are changed in place to the changes applied (negative for a
    // spend, scaled for a gain); lists of the wrong length are ignored.
    static void SpendResource(std::vector<int>& cost);
    static void GainResource(std::vector<int>& amounts, const std::vector<float>& mul = {},
                             bool useMul = true);

    static void OnGameOver(bool playerWon);
    static void OnRestartLevel();

  private:
    void ApplyChange(std::vector<int>& list, int sign, const std::vector<float>& mul, bool useMul);
    engine::Routine RegenRoutine();
};

}  // namespace game
