/*
 * Exercises the battle control and the static hub that carries its events: start-up, life, game
 * over, pause and fast forward, selection, range queries, tower lookup and touches. Where a test
 * needs a control, it is created inactive, given its values and then activated. Handlers set up by
 * Listen record events in vectors, so a test can check both their order and their values. Tests
 * move the game on themselves, by running frames or advancing the engine.
 */
#include <gtest/gtest.h>

#include <limits>

#include <vector>

#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"
#include "platform/core/Debug.h"
#include "platform/host/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"

using game::GameControl;
using game::Rampart;

namespace {

class GameControlTest : public combattest::CombatFixture {
  protected:
    // A battle control as a scene would hold it; `setup` sets the scene's
    // values before its creation runs.
    template <class F>
    GameControl* MakeControl(F setup) {
        engine::GameObject* object = engine::GameObject::Create("GameControl");
        // While the object is inactive, AddComponent leaves the creation code waiting. Activating
        // it afterwards runs that code, by which time setup has written the fields.
        object->SetActive(false);
        GameControl* control = object->AddComponent<GameControl>();
        setup(*control);
        object->SetActive(true);
        return control;
    }
    GameControl* MakeControl() {
        return MakeControl([](GameControl&) {});
    }

    std::vector<int> lifeEvents;
    std::vector<bool> overEvents;
    std::vector<bool> ffEvents;
    // Held as members so the subscriptions last beyond Listen. Members are destroyed in reverse
    // order, so these go before the vectors their handlers write to.
    engine::Subscription lifeSub, overSub, ffSub;

    // Records only what is raised after the call. Tests call it after MakeControl, so events from
    // creation are left out.
    void Listen() {
        lifeSub = Rampart::onLifeE.Subscribe([this](int v) { lifeEvents.push_back(v); });
        overSub = Rampart::onGameOverE.Subscribe([this](bool won) { overEvents.push_back(won); });
        ffSub = Rampart::onFastForwardE.Subscribe([this](bool on) { ffEvents.push_back(on); });
    }
};

TEST_F(GameControlTest, StartUpPreparesThePoolTheStepAndTheClock) {
    // A clock left at half speed, which creation has to put back to 1.
    engine::Time::SetTimeScale(0.5f);
    MakeControl([](GameControl& c) { c.timeStep = 0.02f; });
    EXPECT_TRUE(game::ObjectPoolManager::instance);
    EXPECT_EQ(game::ObjectPoolManager::instance->gameObject()->name(), "ObjectPoolManager");
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Rampart::init);
    // The values above are set by creation itself; the collision rule is checked after the first
    // frame.
    Frame();
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(28, 28));
}

TEST_F(GameControlTest, CreepAtTheGoalTakesLifeAndTheFirstGameOverDecides) {
    MakeControl([](GameControl& c) { c.playerLife = 2; });
    Listen();
    auto* creep = MakeUnit<game::UnitCreep>("Creep", {0, 0, 0}, CreepLayer());
    // A cost of 3 against 2 lives: life stops at 0, but the event carries the full change of -3.
    creep->lifeCost = 3;
    GameControl::OnCreepReachDestination(creep);
    EXPECT_EQ(GameControl::GetPlayerLife(), 0);
    EXPECT_EQ(lifeEvents, std::vector<int>({-3}));
    EXPECT_EQ(overEvents, std::vector<bool>({false}));
    EXPECT_TRUE(GameControl::IsGameOver());
    // The last wave cleared in the same frame: too late, the result stands.
    GameControl::GameOver(true);
    EXPECT_EQ(overEvents.size(), 1u);
    EXPECT_FALSE(GameControl::HasPlayerWon());
}

TEST_F(GameControlTest, CappedLifeIsLoweredBeforeTheFirstFrameAndGainsStopAtTheCap) {
    MakeControl([](GameControl& c) {
        c.capLife = true;
        c.playerLifeCap = 20;
        c.playerLife = 25;
    });
    Listen();
    EXPECT_EQ(GameControl::GetPlayerLifeCap(), 20);
    Frame();
    EXPECT_EQ(GameControl::GetPlayerLife(), 20);
    // 18 plus 5 would be 23, so the cap holds life at 20. The single recorded event also shows
    // that lowering 25 to 20 in the first frame raised none.
    GameControl::instance->playerLife = 18;
    GameControl::GainLife(5);
    EXPECT_EQ(GameControl::GetPlayerLife(), 20);
    EXPECT_EQ(lifeEvents, std::vector<int>({5}));  // what was asked for, not what fit

    // Switching the flag off is enough: -1 then means no cap, although the cap field was set to
    // 20.
    GameControl::instance->capLife = false;
    EXPECT_EQ(GameControl::GetPlayerLifeCap(), -1);
}

TEST_F(GameControlTest, LifeRegeneratesWholeUnitsOnTheGameClock) {
    MakeControl([](GameControl& c) {
        c.enableLifeGen = true;
        c.lifeRegenRate = 0.25f;
        c.playerLife = 10;
    });
    Frame();
    // At 0.25 a second one life takes 4 seconds. After 3.9 nothing is paid, and 0.2 more completes
    // the first point, so the fraction must carry over between frames. The next 4 seconds pay the
    // second.
    engine::Engine::Advance(3.9);
    EXPECT_EQ(GameControl::GetPlayerLife(), 10);
    engine::Engine::Advance(0.2);
    EXPECT_EQ(GameControl::GetPlayerLife(), 11);
    engine::Engine::Advance(4.0);
    EXPECT_EQ(GameControl::GetPlayerLife(), 12);
    // Paused, the clock stands and so does the regeneration.
    GameControl::PauseGame();
    engine::Engine::Advance(8.0);
    EXPECT_EQ(GameControl::GetPlayerLife(), 12);
}

// Counting an absurd rate out point by point never ended; the sum stops at
// the top of the int range.
TEST_F(GameControlTest, AnAbsurdRegenerationRatePaysAtOnceAndSaturates) {
    MakeControl([](GameControl& c) {
        c.enableLifeGen = true;
        c.lifeRegenRate = 1e30f;
        c.playerLife = 10;
    });
    Frame();
    // About 2e30 lives would be due by now. Converting a float that large to int is undefined in
    // C++, so the amount has to be bounded before it is converted.
    engine::Engine::Advance(2.1);
    EXPECT_EQ(GameControl::GetPlayerLife(), std::numeric_limits<int>::max());
}

TEST_F(GameControlTest, PauseEndsFastForwardAndResumeRunsAtNormalSpeed) {
    MakeControl();
    Listen();
    GameControl::FastForwardOn();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.5f);
    EXPECT_TRUE(GameControl::IsFastForwardOn());
    GameControl::PauseGame();
    // Pausing raises the fast-forward event with false, so listeners learn that it ended. Resuming
    // goes to 1, not back to 2.5.
    EXPECT_EQ(ffEvents, std::vector<bool>({true, false}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(GameControl::IsGamePaused());
    GameControl::ResumeGame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(GameControl::IsGamePlaying());
}

TEST_F(GameControlTest, EmptySceneNameIsRefusedWithAWarning) {
    MakeControl();
    Quiet();
    engine::LogCapture log;
    // A clock at 0 serves as a marker: if the refused call went on to reset the time scale, the
    // last check would show it.
    engine::Time::SetTimeScale(0);
    GameControl::LoadNextScene();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Trying to load unspecificed scene"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);  // nothing else happened
}

TEST_F(GameControlTest, SelectFindsOnlyTowersUnderTheScreenPoint) {
    MakeControl();
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    // From z -10 the camera looks along +Z, so the ray through the screen centre meets the tower
    // at the origin.
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    auto* tower = MakeUnit<game::UnitTower>("Tower", {0, 0, 0}, TowerLayer());
    engine::Vector3 centre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, 0);
    EXPECT_EQ(GameControl::Select(centre), tower);

    // Only the layer changes and the tower component stays, which shows that the query filters by
    // layer.
    tower->gameObject()->SetLayer(CreepLayer());
    EXPECT_EQ(GameControl::Select(centre), nullptr);
    EXPECT_EQ(GameControl::Select({5, 5, 0}), nullptr);
}

TEST_F(GameControlTest, UnitsInRangeHonourTheMinimumRangeAndSkipTheDestroyed) {
    auto* near = MakeUnit("Near", {1, 0, 0}, CreepLayer());
    auto* far = MakeUnit("Far", {4, 0, 0}, CreepLayer());
    MakeUnit("Outside", {6, 0, 0}, CreepLayer());  // its collider overlaps; its centre does not
    MakeUnit("OtherLayer", {2, 0, 0}, TowerLayer());
    auto* dead = MakeUnit("Dead", {3, 0, 0}, CreepLayer());
    dead->destroyed = true;

    // The units stand at distances 1 and 4, and the dead one at 3 is left out though it is in
    // range. A minimum of 0 changes nothing; a minimum of 1 drops the unit at exactly 1, so that
    // bound is exclusive.
    auto three = Rampart::GetUnitInRange({0, 0, 0}, 5.7f, CreepMask());
    EXPECT_EQ(three, (std::vector<game::Unit*>{near, far}));
    EXPECT_EQ(Rampart::GetUnitInRange({0, 0, 0}, 5.7f, 0, CreepMask()), three);
    EXPECT_EQ(Rampart::GetUnitInRange({0, 0, 0}, 5.7f, 1.0f, CreepMask()),
              (std::vector<game::Unit*>{far}));
}

TEST_F(GameControlTest, TowerDatabaseHandsOutNewListsOfSharedEntries) {
    auto* gun = MakeUnit<game::UnitTower>("Gun", {0, 0, 0}, TowerLayer());
    auto* beam = MakeUnit<game::UnitTower>("Beam", {2, 0, 0}, TowerLayer());
    // The IDs leave a gap so that an index cannot pass for an ID: 4 must find the second entry,
    // and 2 must find nothing.
    gun->scaffoldID = 0;
    beam->scaffoldID = 4;
    Rampart::towerDBList = {gun, beam};
    std::vector<game::UnitTower*> copy = Rampart::GetTowerDBList();
    copy.pop_back();
    EXPECT_EQ(Rampart::GetTowerDBList().size(), 2u);
    EXPECT_EQ(Rampart::GetDBTower(4), beam);
    EXPECT_EQ(Rampart::GetDBTower(2), nullptr);
}

TEST_F(GameControlTest, TouchQueriesReadTheFingerById) {
    // The only finger down has ID 3, so code that took the argument for a position in the touch
    // list would fail here. A frame must run before the queries see the new state.
    engine::InputFeed::TouchDown(3, {100, 200});
    Frame();
    EXPECT_TRUE(Rampart::IsTouchStarting(3));
    EXPECT_FALSE(Rampart::IsTouchStarting(1));
    EXPECT_EQ(Rampart::GetTouchPosition(3), engine::Vector3(100, 200, 0));
    engine::InputFeed::TouchUp(3);
    Frame();
    EXPECT_TRUE(Rampart::IsTouchEnding(3));
}

TEST_F(GameControlTest, HubRaisesInSubscriptionOrderAndForgetsRemovedHandlers) {
    std::vector<int> order;
    engine::Subscription a = Rampart::onNewWaveE.Subscribe([&](int w) { order.push_back(w); });
    // The factor of 10 tells the handlers apart. Wave 2 gives 2 then 20; with the first handler
    // removed, wave 3 gives only 30.
    engine::Subscription b = Rampart::onNewWaveE.Subscribe([&](int w) { order.push_back(w * 10); });
    Rampart::OnNewWave(2);
    a.Reset();
    Rampart::OnNewWave(3);
    EXPECT_EQ(order, std::vector<int>({2, 20, 30}));
    b.Reset();
    EXPECT_EQ(Rampart::HandlerCount(), 0u);
    Rampart::OnEnableSpawn();  // no subscriber: nothing happens
}

}  // namespace
