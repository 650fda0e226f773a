/*
 * Drives the battle's resource amounts through real scene objects and checks balances, returned
 * codes and change events. Each test sets database defaults, builds a scene through MakeBattle,
 * calls the manager's static functions, then reads Values() and events. The amounts and the
 * carried lists are static, so SetUp clears the lists while NextScene leaves them alone, which
 * lets one test play several levels in a row. A manager has to be configured before the battle
 * control exists, because creating that control initialises it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "battle/GameControl.h"
#include "battle/Rampart.h"
#include "battle/ResourceDB.h"
#include "battle/ResourceManager.h"
#include "combat/CombatFixture.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/runtime/Time.h"

using game::GameControl;
using game::Rampart;
using game::ResourceManager;
using game::Rsc;

namespace {

class ResourceManagerTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // These two static lists outlive a scene and a test. Left filled, they would hand one
        // test's amounts to the next.
        ResourceManager::lastLevelValueList.clear();
        ResourceManager::initialValueList.clear();
        UseDatabase({100, 20});
    }

    // The game's packaged database, its two kinds given the default amounts.
    static void UseDatabase(const std::vector<int>& defaults) {
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        // Load gives a pointer to the shared list, so the values written below are what later Load
        // and LoadClone calls see.
        std::vector<Rsc>* list = game::ResourceDB::Load();
        ASSERT_NE(list, nullptr);
        // Guards the indexing below. A failed ASSERT leaves only this function, so the calling
        // test carries on.
        ASSERT_EQ(list->size(), defaults.size());
        for (std::size_t i = 0; i < defaults.size(); ++i) {
            (*list)[i].value = defaults[i];
        }
    }

    // A battle scene with a resource manager, set up by `setup` before the
    // battle control's creation initialises it.
    template <class F>
    ResourceManager* MakeBattle(F setup) {
        engine::GameObject* object = engine::GameObject::Create("ResourceManager");
        ResourceManager* manager = object->AddComponent<ResourceManager>();
        // Must come before GameControl is created: fields such as startingValueList are read
        // during initialisation, and a later change would miss it.
        setup(*manager);
        engine::GameObject::Create("GameControl")->AddComponent<GameControl>();
        // Subscribing last keeps anything raised during initialisation out of events, so tests
        // count only their own changes.
        Listen();
        return manager;
    }
    ResourceManager* MakeBattle() {
        return MakeBattle([](ResourceManager&) {});
    }

    // A later scene load: the scene's objects go, the process's lists stay.
    void NextScene() {
        Restart();
        // The scene's listeners and managers go with it; a fresh process
        // would also forget the carried lists, so it is not reset here.
        game::Rampart::ClearAllEvents();
        game::GameControl::instance = nullptr;
        game::ObjectPoolManager::instance = nullptr;
        ResourceManager::instance = nullptr;
        events.clear();
        UseDatabase({100, 20});
    }

    // A snapshot of the current amounts in database order, so index 0 is Credits and index 1 is
    // Cores.
    static std::vector<int> Values() {
        std::vector<int> values;
        for (const Rsc& rsc : ResourceManager::GetResourceList()) {
            values.push_back(rsc.value);
        }
        return values;
    }

    void Listen() {
        sub = Rampart::onResourceE.Subscribe(
            [this](const std::vector<int>& changes) { events.push_back(changes); });
    }

    // One entry per notification, holding the change for each resource. It is declared before sub,
    // so sub is destroyed first and the callback's target outlives the handle.
    std::vector<std::vector<int>> events;
    engine::Subscription sub;
};

TEST_F(ResourceManagerTest, PackagedDatabaseListsTheCurrencyFirst) {
    std::vector<Rsc> clones = game::ResourceDB::LoadClone();
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_EQ(clones[0].name, "Credits");
    EXPECT_EQ(clones[1].name, "Cores");
    EXPECT_TRUE(clones[0].IsMatch(game::ResourceDB::Load()->front()));
    EXPECT_FALSE(clones[0].IsMatch(clones[1]));
    // Clones are copies: changing one leaves the database alone.
    clones[0].value = 7;
    EXPECT_EQ(game::ResourceDB::Load()->front().value, 100);
}

TEST_F(ResourceManagerTest, MissingDatabaseGivesNoResourcesAndEveryCostIsAffordable) {
    // A fresh process whose asset folder has no resource database.
    NextScene();
    // Has to follow NextScene, which ends by pointing the asset root back at the packaged
    // database.
    engine::Assets::Reset();
    engine::Assets::SetRoot(RAMPART_TEST_DATA_DIR "/assets");
    Quiet();
    MakeBattle();
    EXPECT_EQ(ResourceManager::GetResourceCount(), 0);
    // An empty cost matches the count of 0, so the answer is -1, meaning nothing is short, and not
    // the -99 of a length mismatch.
    EXPECT_EQ(ResourceManager::HasSufficientResource({}), -1);
}

TEST_F(ResourceManagerTest, BattleControlInitialisesTheManagerWithStartingValues) {
    MakeBattle([](ResourceManager& m) { m.startingValueList = {35}; });
    EXPECT_EQ(ResourceManager::instance.get(), engine::FindObjectOfType<ResourceManager>());
    EXPECT_EQ(ResourceManager::GetResourceCount(), 2);
    // The second resource is past the starting list and keeps its default.
    EXPECT_EQ(Values(), std::vector<int>({35, 20}));
    // The list records the amounts the level actually began with, defaults included, not the
    // shorter starting list.
    EXPECT_EQ(ResourceManager::initialValueList, std::vector<int>({35, 20}));
}

TEST_F(ResourceManagerTest, CheckThenSpendNeverGoesBelowZero) {
    MakeBattle();
    // The result is the index of the first resource that falls short, or -1 if none does. With
    // {100, 20} held, {50, 30} fails at index 1, {101, 30} fails at both and reports 0, and {50,
    // 20} passes because an exact match is enough.
    EXPECT_EQ(ResourceManager::HasSufficientResource({50, 30}), 1);
    EXPECT_EQ(ResourceManager::HasSufficientResource({101, 30}), 0);
    EXPECT_EQ(ResourceManager::HasSufficientResource({50, 20}), -1);
    std::vector<int> cost = {50, 20};
    ResourceManager::SpendResource(cost);
    EXPECT_EQ(Values(), std::vector<int>({50, 0}));
    // SpendResource negates the caller's list in place, so a cost list can't be reused for a
    // second spend.
    EXPECT_EQ(cost, std::vector<int>({-50, -20}));
    // Without the check a spend can exceed the amount; it stops at 0.
    std::vector<int> tooMuch = {80, 5};
    ResourceManager::SpendResource(tooMuch);
    EXPECT_EQ(Values(), std::vector<int>({0, 0}));
    // Events carry the requested change, not the clamped one: the second spend reports -80 though
    // only 50 was left.
    EXPECT_EQ(events, (std::vector<std::vector<int>>{{-50, -20}, {-80, -5}}));
}

TEST_F(ResourceManagerTest, ListsOfTheWrongLengthAreRefused) {
    MakeBattle();
    engine::LogCapture log;
    EXPECT_EQ(ResourceManager::HasSufficientResource({1, 2, 3}), -99);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "error, resource number doesnt match!    2     3"));
    std::vector<int> shortList = {5};
    ResourceManager::SpendResource(shortList);
    ResourceManager::GainResource(shortList, {}, false);
    EXPECT_EQ(Values(), std::vector<int>({100, 20}));
    EXPECT_EQ(shortList, std::vector<int>({5}));
    EXPECT_TRUE(events.empty());
}

TEST_F(ResourceManagerTest, GainsAreScaledByMultipliersAndTruncated) {
    struct Case {
        bool perkManager;
        std::vector<int> amounts;
        // A fraction added on top of the amount: 10 at 0.5 gives 15, and 3 at 0.25 gives 3.75, cut
        // to 3. An empty list adds nothing.
        std::vector<float> mul;
        bool useMul;
        std::vector<int> applied;
    };
    const Case cases[] = {
        {true, {10, 10}, {0.5f, 0}, false, {10, 10}},
        {true, {10, 10}, {0.5f, 0}, true, {15, 10}},
        {true, {3, 4}, {0.25f, 0.5f}, true, {3, 6}},
        {true, {3, 4}, {}, true, {3, 4}},
        // Without a perk manager there is no multiplier list to add to.
        {false, {10, 10}, {0.5f, 0}, true, {10, 10}},
    };
    for (const Case& c : cases) {
        // Each case needs a new scene so that it starts from {100, 20} with no events and no
        // earlier perk manager.
        NextScene();
        if (c.perkManager) {
            engine::GameObject::Create("PerkManager")->AddComponent<game::PerkManager>();
        }
        MakeBattle();
        std::vector<int> amounts = c.amounts;
        ResourceManager::GainResource(amounts, c.mul, c.useMul);
        EXPECT_EQ(amounts, c.applied);
        EXPECT_EQ(events, std::vector<std::vector<int>>({c.applied}));
        EXPECT_EQ(Values(), std::vector<int>({100 + c.applied[0], 20 + c.applied[1]}));
    }
}

// Content may hold any int and any multiplier: every sum, negation and
// scaled gain saturates at the ends of the int range instead of overflowing
// (which the sanitizer build reports).
TEST_F(ResourceManagerTest, ExtremeAmountsSaturateInsteadOfOverflowing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    enum class Op { Spend, Gain };
    struct Case {
        const char* why;
        std::vector<int> start;
        Op op;
        std::vector<int> amounts;
        std::vector<float> mul;
        std::vector<int> applied;
        std::vector<int> after;
    };
    // The int range is lopsided: negating kMin has no int result, so that spend becomes a gain of
    // kMax, while negating kMax gives -kMax, one above kMin. Balances are also held at 0 from
    // below, so a gain of kMin on 5 leaves 0.
    const Case cases[] = {
        {"a gain past the top", {kMax - 5, 0}, Op::Gain, {10, kMax}, {}, {10, kMax}, {kMax, kMax}},
        {"a scaled gain past the top",
         {0, 0},
         Op::Gain,
         {kMax, 2},
         {3, 1e30f},
         {kMax, kMax},
         {kMax, kMax}},
        {"a negative gain past the bottom",
         {5, 0},
         Op::Gain,
         {kMin, kMin},
         {},
         {kMin, kMin},
         {0, 0}},
        {"a spend of the lowest int",
         {5, 0},
         Op::Spend,
         {kMin, kMax},
         {},
         {kMax, -kMax},
         {kMax, 0}},
        {"a spend past the bottom", {kMax, 7}, Op::Spend, {kMax, kMax}, {}, {-kMax, -kMax}, {0, 0}},
    };
    for (const Case& c : cases) {
        NextScene();
        // Needed for the scaled case, since multipliers have no effect without a perk manager.
        engine::GameObject::Create("PerkManager")->AddComponent<game::PerkManager>();
        MakeBattle([&](ResourceManager& m) { m.startingValueList = c.start; });
        std::vector<int> amounts = c.amounts;
        if (c.op == Op::Spend) {
            ResourceManager::SpendResource(amounts);
        } else {
            ResourceManager::GainResource(amounts, c.mul, true);
        }
        EXPECT_EQ(amounts, c.applied) << c.why;
        EXPECT_EQ(Values(), c.after) << c.why;
    }
}

// A rate too large for 1 to register in its float still pays (capped), and
// the routine does not spin on it.
TEST_F(ResourceManagerTest, RegenerationAtAnExtremeRateSaturates) {
    MakeBattle([](ResourceManager& m) {
        m.enableRscGen = true;
        m.rscGenRateList = {1e30f, 0};
    });
    // A little over two seconds at 60 frames a second, enough for a payout to happen.
    Frames(130);
    EXPECT_EQ(Values(), std::vector<int>({std::numeric_limits<int>::max(), 20}));
}

TEST_F(ResourceManagerTest, RegenerationPaysWholeUnitsOnTheGameClock) {
    MakeBattle([](ResourceManager& m) {
        m.enableRscGen = true;
        m.rscGenRateList = {0.3f, 1.0f};
    });
    std::vector<int> creditsAt;
    for (int second = 1; second <= 10; ++second) {
        Frames(60);
        // Credits above 100 plus the payouts seen so far means another unit arrived during this
        // second.
        if (Values()[0] > 100 + static_cast<int>(creditsAt.size())) {
            creditsAt.push_back(second);
        }
    }
    // At 0.3 a second the total reaches 1.2 in second 4 and pays 1, keeping 0.2. It reaches 1.1 in
    // second 7, keeping 0.1, and 1.0 in second 10.
    EXPECT_EQ(creditsAt, std::vector<int>({4, 7, 10}));
    EXPECT_EQ(Values(), std::vector<int>({103, 30}));
    // Cores pay every second, giving ten events. Credits share the event when both are due, as in
    // the fourth.
    EXPECT_EQ(events.size(), 10u);
    EXPECT_EQ(events[3], std::vector<int>({1, 1}));
    // A paused game earns nothing.
    engine::Time::SetTimeScale(0);
    Frames(600);
    EXPECT_EQ(Values(), std::vector<int>({103, 30}));
}

TEST_F(ResourceManagerTest, WonAmountsCarryIntoTheNextLevelAndSurviveARestart) {
    MakeBattle([](ResourceManager& m) { m.startingValueList = {150, 5}; });
    std::vector<int> cost = {30, 0};
    ResourceManager::SpendResource(cost);
    GameControl::GameOver(true);
    EXPECT_EQ(ResourceManager::lastLevelValueList, std::vector<int>({120, 5}));

    NextScene();
    MakeBattle([](ResourceManager& m) {
        m.carryFromLastScene = true;
        m.startingValueList = {1, 1};
    });
    // Carried amounts win over the starting list {1, 1}.
    EXPECT_EQ(Values(), std::vector<int>({120, 5}));
    std::vector<int> spend = {100, 5};
    ResourceManager::SpendResource(spend);
    // A loss carries nothing; a restart begins the level as it began.
    GameControl::GameOver(false);
    EXPECT_EQ(ResourceManager::lastLevelValueList, std::vector<int>({120, 5}));
    // Overwrites the carried list with what was left after spending. Otherwise it would already
    // hold {120, 5} and the restart's restoring of the level's initial amounts would not show.
    ResourceManager::lastLevelValueList = {20, 0};
    ResourceManager::OnRestartLevel();

    NextScene();
    MakeBattle([](ResourceManager& m) { m.carryFromLastScene = true; });
    EXPECT_EQ(Values(), std::vector<int>({120, 5}));
}

}  // namespace
