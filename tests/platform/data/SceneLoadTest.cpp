/*
 * Loads scenes through SceneManager and checks what they contain, when a load takes effect and
 * which objects outlive it. LoadSceneNow finishes before it returns, whereas LoadScene,
 * LoadSceneAsync and ReloadActiveScene take effect at the end of the running frame, so those tests
 * step time with Frame. The order of events is read from a shared record of calls that the probes
 * and AwaitLoad write to. Objects that a load may destroy are held through Ref, which turns false
 * when its object is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/math/MathTestUtil.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::Assets;
using engine::AsyncOperation;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::Routine;
using engine::Scene;
using engine::SceneManager;
using engine::Time;
using enginetest::CountCalls;
using enginetest::Gun;
using enginetest::IndexOfCall;
using enginetest::Marker;
using enginetest::Probe;
using enginetest::Record;
using mathtest::Near;

namespace {

class SceneLoading : public enginetest::EngineFixture {
  protected:
    // Loads at once, without a frame passing. On failure it records the error and returns null,
    // since ASSERT cannot be used in a function that returns a value.
    static Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        auto loaded = SceneManager::LoadSceneNow(name, mode);
        EXPECT_TRUE(loaded.ok()) << loaded.error().ToString();
        return loaded.ok() ? loaded.value() : nullptr;
    }
};

// Takes the shared_ptr by value so that the coroutine's frame owns a share of the operation while
// it is suspended; a reference could dangle by the time it resumes. The frame number goes into the
// record to show exactly when the waiter woke.
Routine AwaitLoad(std::shared_ptr<AsyncOperation> operation) {
    Record(operation->isDone() ? "asked: done" : "asked: pending");
    co_await engine::WaitFor(operation);
    Record("loaded " + SceneManager::activeSceneName() + "@" + std::to_string(Time::frameCount()) +
           (operation->error().empty() ? "" : " with error"));
}

TEST_F(SceneLoading, ASceneFileBuildsPrefabInstancesWithOverridesAndItsReferences) {
    Scene* level = Load("Level A");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level A");
    // Build indices count from zero, so this is the second scene of the index.
    EXPECT_EQ(level->buildIndex(), 1);
    EXPECT_EQ(level->rootCount(), 3);
    EXPECT_EQ(SceneManager::sceneCount(), 1) << "a single load replaces the code-built scene";

    GameObject* placed = GameObject::Find("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(Near(placed->transform()->localPosition(), {5, 0, 5}));
    EXPECT_TRUE(Near(placed->transform()->localScale(), {2, 2, 2})) << "kept from the template";
    const Gun* gun = placed->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->level, 3);
    EXPECT_FLOAT_EQ(gun->range, 9);
    EXPECT_EQ(gun->unitName, "Gunner");
    // An overridden list replaces the template's list whole: the instance has one entry where the
    // template, checked below, keeps its two.
    ASSERT_EQ(gun->stats.size(), 1u);
    EXPECT_EQ(gun->stats[0].damage, 77);
    EXPECT_EQ(gun->turretObject.get(), GameObject::Find("Placed/Turret")) << "the instance's own";
    EXPECT_EQ(gun->self.get(), placed);
    // A reference to another template stays shared; it is not copied for the instance.
    EXPECT_EQ(gun->nextLevel.get(), Assets::Load<Gun>("Towers/Gun2"));
    EXPECT_EQ(GameObject::Find("Placed/Extra")->GetComponent<Marker>()->id, 11);
    EXPECT_EQ(CountCalls("Placed.Awake"), 1);

    // The template itself is untouched by the instance's overrides.
    const Gun* source = Assets::Load<Gun>("Towers/Gun1");
    EXPECT_EQ(source->level, 1);
    EXPECT_EQ(source->stats.size(), 2u);
    // Loading a template must not wake it, although the instance made from it has had its Awake.
    EXPECT_FALSE(source->hasAwoken());

    // An inactive scene object serves as the scene's own template.
    GameObject* runner = level->GetRootGameObjects()[2]->transform()->Find("Runner")->gameObject();
    EXPECT_EQ(gun->prevLevel.get(), runner);
    EXPECT_FALSE(runner->activeInHierarchy());
    EXPECT_EQ(CountCalls("Runner.Awake"), 0);
    GameObject* clone = engine::Instantiate(*runner);
    // The count goes from 0 to 1 inside Instantiate: the clone wakes at once, without waiting for
    // a frame, while Runner itself stays asleep.
    EXPECT_EQ(CountCalls("Runner.Awake"), 1);
    const Gun* cloneGun = clone->GetComponent<Gun>();
    // References inside the copied tree, such as self and the marker on Part, move to the clone.
    // Manager lies outside that tree, so the clone goes on pointing at the same object.
    EXPECT_EQ(cloneGun->self.get(), clone);
    EXPECT_EQ(cloneGun->turretObject.get(), GameObject::Find("Manager"));
    EXPECT_EQ(cloneGun->marker.get(),
              clone->transform()->Find("Part")->gameObject()->GetComponent<Marker>());
    EXPECT_EQ(runner->GetComponent<Gun>()->marker->id, 5);
}

TEST_F(SceneLoading, LoadSceneCompletesAtTheEndOfTheFrameAfterLateUpdate) {
    Load("Level A");
    Probe* manager = GameObject::Find("Manager")->GetComponent<Probe>();
    // Asks for the load in the middle of Update, the case in which tearing the scene down at once
    // would destroy the object whose callback is running.
    manager->hook = [](Probe&, std::string_view callback) {
        if (callback == "Update") {
            SceneManager::LoadScene("Level B");
        }
    };
    // The plain manager pointer must not be used after the next frame, so a Ref is taken while the
    // object is still alive.
    Ref<GameObject> managerRef(manager->gameObject());
    Frame();
    EXPECT_FALSE(managerRef);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level B");
    // Together these three lines fix the order LateUpdate, OnDisable, OnDestroy, then the new
    // scene's Awake: the old scene is gone before the new one is built.
    EXPECT_LT(IndexOfCall("Manager.LateUpdate"), IndexOfCall("Manager.OnDisable"));
    EXPECT_LT(IndexOfCall("Manager.OnDisable"), IndexOfCall("Manager.OnDestroy"));
    EXPECT_LT(IndexOfCall("Manager.OnDestroy"), IndexOfCall("Boss.Awake"));
    EXPECT_EQ(CountCalls("Placed.OnDisable"), 1);
    // Awake runs as part of the load, but Start waits for the frame after it.
    EXPECT_EQ(CountCalls("Boss.Start"), 0);
    Frame();
    EXPECT_EQ(CountCalls("Boss.Start"), 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneLoading, AdditiveLoadsKeepScenesAndSingleLoadsSpareOnlyKeptObjects) {
    Load("Level A");
    GameObject* manager = GameObject::Find("Manager");
    engine::DontDestroyOnLoad(manager);
    Quiet();
    LogCapture log;
    // Turret is a child and not a root, so it cannot be kept on its own. The request only warns,
    // and Placed still goes with the next single load.
    engine::DontDestroyOnLoad(GameObject::Find("Placed/Turret"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Placed/Turret"));

    Scene* second = Load("Level B", LoadSceneMode::Additive);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level A")
        << "an additive load keeps the active scene";
    EXPECT_NE(GameObject::Find("Placed"), nullptr);
    EXPECT_NE(GameObject::Find("Boss"), nullptr);
    EXPECT_EQ(second->buildIndex(), 2);

    Frame();
    // Clears the record after a full frame, so that the counts below belong to the second load
    // alone.
    enginetest::Calls().clear();
    Load("Level B");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(CountCalls("Placed.OnDisable"), 1);
    EXPECT_EQ(CountCalls("Boss.OnDisable"), 1) << "the additive scene goes too";
    EXPECT_EQ(CountCalls("Boss.Awake"), 1) << "and a fresh copy comes";
    EXPECT_EQ(GameObject::Find("Placed"), nullptr);
    // The same address as before the load: Manager was kept, not rebuilt from a file.
    EXPECT_EQ(GameObject::Find("Manager"), manager);
    EXPECT_EQ(CountCalls("Manager.OnDisable"), 0);
    Frame();
    // One frame has run since the record was cleared, so a kept object that was updated twice
    // would show here.
    EXPECT_EQ(CountCalls("Manager.Update"), 1);
}

TEST_F(SceneLoading, TheIndexNamesScenesInBuildOrder) {
    const auto& index = SceneManager::index();
    ASSERT_GE(index.size(), 3u);
    EXPECT_EQ(index[0].name, "Lifecycle");
    EXPECT_EQ(index[2].name, "Level B");
    EXPECT_EQ(index[2].file, "levelB.json");
    // A scene can be asked for by its name or by its path below the assets folder, and both lead
    // to the same file.
    EXPECT_EQ(SceneManager::ResolveSceneFile("Level B"),
              std::string(RAMPART_TEST_DATA_DIR) + "/assets/scenes/levelB.json");
    EXPECT_EQ(SceneManager::ResolveSceneFile("scenes/levelB.json"),
              std::string(RAMPART_TEST_DATA_DIR) + "/assets/scenes/levelB.json");
    EXPECT_EQ(SceneManager::ResolveSceneFile("Level Z"), "");

    Scene* byPath = Load("scenes/levelB.json");
    ASSERT_NE(byPath, nullptr);
    // Name and build index come out the same when the scene was asked for by path.
    EXPECT_EQ(byPath->name(), "Level B");
    EXPECT_EQ(byPath->buildIndex(), 2);

    auto missing = SceneManager::LoadSceneNow("Level Z");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().ToString().find("Level Z"), std::string::npos);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level B") << "a failed load changes nothing";
}

TEST_F(SceneLoading, LoadSceneAsyncCompletesAtTheEndOfTheFrameAndWakesItsWaiter) {
    GameObject* keeper = GameObject::Create("Keeper");
    Probe* probe = keeper->AddComponent<Probe>();
    // The load replaces the current scene, and the waiting routine runs on this object's probe, so
    // the object has to outlive it.
    engine::DontDestroyOnLoad(keeper);
    auto operation = SceneManager::LoadSceneAsync("Level B");
    probe->StartRoutine(AwaitLoad(operation));
    // The routine runs up to its first wait inside StartRoutine, so the line is recorded before
    // any frame.
    EXPECT_EQ(CountCalls("asked: pending"), 1);

    Frame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    EXPECT_TRUE(operation->error().empty());
    EXPECT_EQ(SceneManager::activeSceneName(), "Level B");
    EXPECT_EQ(CountCalls("loaded Level B@1"), 0) << "the waiter resumes in the next frame";
    Frame();
    EXPECT_EQ(CountCalls("loaded Level B@2"), 1);

    // A load that fails completes too, with its error.
    Quiet();
    LogCapture log;
    auto failing = SceneManager::LoadSceneAsync("Level Z");
    probe->StartRoutine(AwaitLoad(failing));
    Frames(2);
    EXPECT_TRUE(failing->isDone());
    EXPECT_NE(failing->error().find("Level Z"), std::string::npos);
    // Frames 1 and 2 have passed, so the failing load completes at the end of frame 3 and its
    // waiter resumes in frame 4. The active scene is still Level B.
    EXPECT_EQ(CountCalls("loaded Level B@4 with error"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level Z"));
}

TEST_F(SceneLoading, ReloadingTheActiveSceneBuildsItAfresh) {
    Load("Level B");
    Ref<GameObject> first = GameObject::Find("Boss");
    SceneManager::ReloadActiveScene();
    EXPECT_TRUE(first) << "the reload waits for the end of the frame";
    Frame();
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("Boss"), nullptr);
    // One Awake from the first load and one from the reload.
    EXPECT_EQ(CountCalls("Boss.Awake"), 2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level B");
}

}  // namespace
