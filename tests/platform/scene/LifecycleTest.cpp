/*
 * Checks when a behaviour receives its callbacks, from Awake to OnDestroy, and in what order.
 * Probes write each callback to a shared record, and the tests run frames by hand and compare that
 * record with expected lines or counts. Awake and OnEnable arrive inside AddComponent on an active
 * object, while Start and the update callbacks need a frame. Since the record is shared and names
 * such as "P" recur, loops over cases clear it and destroy their objects before the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::Behaviour;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Routine;
using engine::SceneManager;
using enginetest::CallsEndingWith;
using enginetest::CountCalls;
using enginetest::IndexOfCall;
using enginetest::Probe;

namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public enginetest::EngineFixture {
  protected:
    // Puts a probe on a new object of its own. The hook is installed after AddComponent returns,
    // so it does not see the Awake and OnEnable that run inside that call.
    static Probe* AddProbe(const std::string& name, Probe::Hook hook = {}) {
        GameObject* object = GameObject::Create(name);
        Probe* probe = object->AddComponent<Probe>();
        probe->hook = std::move(hook);
        return probe;
    }
};

// Throws from Awake; the rest of its lifecycle must go on regardless.
class AwakeThrower : public Behaviour {
    ENGINE_COMPONENT(AwakeThrower)
  public:
    void Awake() override { throw std::runtime_error("boom in Awake"); }
    // Leaves a trace in the record, by which a test can tell that the lifecycle went on after
    // Awake threw.
    void OnEnable() override { enginetest::Record("AwakeThrower.OnEnable"); }
};

// Never finishes by itself; it ends with its owner. It waits before it counts, so starting it adds
// nothing and each later frame adds one. The counter has to outlive the routine.
Routine CountFrames(int* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
    }
}

TEST_F(Lifecycle, AwakeAndOnEnableRunInsideAddComponentAndStartBeforeTheFirstUpdate) {
    GameObject* object = GameObject::Create("P");
    object->AddComponent<Probe>();
    // No frame has run yet, so these two calls can only have come from AddComponent itself.
    EXPECT_EQ(enginetest::Calls(), (Lines{"P.Awake", "P.OnEnable"}));

    Frame();
    EXPECT_EQ(enginetest::Calls(), (Lines{"P.Awake", "P.OnEnable", "P.Start", "P.FixedUpdate",
                                          "P.Update", "P.LateUpdate"}));
    Frame();
    EXPECT_EQ(CountCalls("P.Start"), 1);
    EXPECT_EQ(CountCalls("P.Update"), 2);
}

TEST_F(Lifecycle, AnObjectCreatedInactiveWakesOnItsFirstActivationOnly) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    // The child gets its probe before the parent does. The wake order expected below is still
    // parent first, so it follows the hierarchy and not the order of adding.
    child->AddComponent<Probe>();
    parent->AddComponent<Probe>();
    Frames(3);
    EXPECT_TRUE(enginetest::Calls().empty());

    parent->SetActive(true);
    EXPECT_EQ(enginetest::Calls(),
              (Lines{"Parent.Awake", "Parent.OnEnable", "Child.Awake", "Child.OnEnable"}));
    // A second round of off and on repeats OnEnable, for a total of 2, but not Awake.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(CountCalls("Child.Awake"), 1);
    EXPECT_EQ(CountCalls("Child.OnEnable"), 2);
    EXPECT_EQ(CountCalls("Child.OnDisable"), 1);
}

// Start waits for the first frame in which the behaviour is both active and
// enabled, and runs once however often that changes.
TEST_F(Lifecycle, StartIsHeldBackWhileInactiveOrDisabled) {
    struct Case {
        const char* what;
        // Switches the probe off or on by one of the two means, so the same steps can test both.
        std::function<void(Probe&, bool)> set;
    };
    const Case cases[] = {
        {"object inactive", [](Probe& p, bool on) { p.gameObject()->SetActive(on); }},
        {"behaviour disabled", [](Probe& p, bool on) { p.SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::Calls().clear();
        Probe* probe = AddProbe("P");
        c.set(*probe, false);
        Frames(3);
        EXPECT_EQ(CountCalls("P.Start"), 0);
        EXPECT_EQ(CountCalls("P.Update"), 0);

        c.set(*probe, true);
        Frame();
        EXPECT_EQ(CountCalls("P.Start"), 1);
        EXPECT_LT(IndexOfCall("P.Start"), IndexOfCall("P.Update"));

        // Off and on again between two frames: this must not bring a second Start, and the next
        // frame still gives the second Update.
        c.set(*probe, false);
        c.set(*probe, true);
        Frame();
        EXPECT_EQ(CountCalls("P.Start"), 1);
        EXPECT_EQ(CountCalls("P.Update"), 2);
        // Removes this case's "P", whose updates would otherwise be counted together with those of
        // the next one.
        engine::DestroyImmediate(probe->gameObject());
    }
}

TEST_F(Lifecycle, ASceneLoadWakesEveryObjectBeforeAnyStartInExecutionOrder) {
    auto loaded = SceneManager::LoadSceneNow("Lifecycle");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    // Early probes (-100) first, then the default order, then the late one
    // (50); ties keep scene order, children after their parent.
    const Lines wakeOrder{"B.Awake", "D.Awake", "A.Awake", "A1b.Awake", "C.Awake", "A1.Awake"};
    EXPECT_EQ(CallsEndingWith(".Awake"), wakeOrder);
    EXPECT_EQ(CountCalls("B.OnEnable"), 1);
    // The scene also holds an object that must not wake on loading, which is why the expected
    // order has no entry for it.
    EXPECT_EQ(CountCalls("Hidden.Awake"), 0);

    Frame();
    EXPECT_EQ(CallsEndingWith(".Start"),
              (Lines{"B.Start", "D.Start", "A.Start", "A1b.Start", "C.Start", "A1.Start"}));
    EXPECT_EQ(CallsEndingWith(".Update"),
              (Lines{"B.Update", "D.Update", "A.Update", "A1b.Update", "C.Update", "A1.Update"}));
    // A1 is the last to wake and B the first to start, so comparing these two covers all the
    // others.
    EXPECT_LT(IndexOfCall("A1.Awake"), IndexOfCall("B.Start"));
}

// Every way a behaviour stops being live gives it OnDisable exactly once;
// destruction adds OnDestroy after it.
TEST_F(Lifecycle, OnDisableRunsOnDeactivationDisableDestroyAndSceneUnload) {
    struct Case {
        const char* what;
        std::function<void(Probe&)> end;
        // Whether OnDestroy is expected as well; switching off gives OnDisable alone.
        bool destroyed;
    };
    const Case cases[] = {
        {"deactivate parent",
         [](Probe& p) { p.transform()->parent()->gameObject()->SetActive(false); }, false},
        {"disable", [](Probe& p) { p.SetEnabled(false); }, false},
        {"destroy",
         [](Probe& p) {
             engine::Destroy(p.gameObject());
             // Destroy puts its callbacks off to the end of the frame, so one has to run before
             // the record is checked.
             Frame();
         },
         true},
        {"destroy the component",
         [](Probe& p) {
             engine::Destroy(&p);
             Frame();
         },
         true},
        {"unload the scene", [](Probe& p) { SceneManager::UnloadScene(p.gameObject()->scene()); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::Calls().clear();
        // Needed when a case follows one that unloaded the scene: without an active scene, a new
        // one is made before objects are created.
        if (SceneManager::GetActiveScene() == nullptr) {
            scene_ = SceneManager::CreateScene("Test");
        }
        // Held by a Ref because unloading the scene takes the parent too; get() at the end of the
        // loop then gives null and not a stale pointer.
        engine::Ref<GameObject> parent = GameObject::Create("Parent");
        Probe* probe = AddProbe("P");
        probe->transform()->SetParent(parent->transform());
        Frame();
        c.end(*probe);
        EXPECT_EQ(CountCalls("P.OnDisable"), 1);
        EXPECT_EQ(CountCalls("P.OnDestroy"), c.destroyed ? 1 : 0);
        if (c.destroyed) {
            EXPECT_LT(IndexOfCall("P.OnDisable"), IndexOfCall("P.OnDestroy"));
        }
        // Further frames must not repeat OnDisable. The probe itself may be freed by now, so only
        // the record is consulted.
        Frames(2);
        EXPECT_EQ(CountCalls("P.OnDisable"), 1);
        engine::DestroyImmediate(parent.get());
    }
}

TEST_F(Lifecycle, DisablingStopsTheUpdatesButNotTheRoutines) {
    Probe* probe = AddProbe("P");
    int frames = 0;
    probe->StartRoutine(CountFrames(&frames));
    Frame();
    probe->SetEnabled(false);
    enginetest::Calls().clear();
    Frames(5);
    EXPECT_TRUE(enginetest::Calls().empty());
    // One frame before disabling plus five after it: the routine kept running while the probe
    // received nothing.
    EXPECT_EQ(frames, 6);

    probe->SetEnabled(true);
    Frame();
    // Start is absent because it already ran before the probe was disabled.
    EXPECT_EQ(enginetest::Calls(),
              (Lines{"P.OnEnable", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
    EXPECT_EQ(frames, 7);
}

// A behaviour created during an update pass joins the lists from the next
// pass on; one created during the fixed steps starts before this frame's Update.
TEST_F(Lifecycle, ABehaviourCreatedDuringAPassJoinsFromTheNextPass) {
    struct Case {
        const char* pass;
        Lines firstFrame;
        Lines secondFrame;
    };
    // A newcomer made in FixedUpdate misses that pass but starts in time for Update. One made in
    // Update is held back altogether, even from the LateUpdate still to come in that frame, and
    // gets its Start in the next.
    const Case cases[] = {
        {"FixedUpdate",
         {"New.Awake", "New.OnEnable", "New.Start", "New.Update", "New.LateUpdate"},
         {"New.FixedUpdate", "New.Update", "New.LateUpdate"}},
        {"Update",
         {"New.Awake", "New.OnEnable"},
         {"New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}},
        {"LateUpdate",
         {"New.Awake", "New.OnEnable"},
         {"New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        bool armed = false;
        std::string pass = c.pass;
        // Armed is shared by reference so the test can trigger the hook later; the pass name is
        // copied.
        Probe* creator = AddProbe("Creator", [&armed, pass](Probe&, std::string_view callback) {
            if (armed && callback == pass) {
                // Disarmed before creating, so one "New" is made even though the callback returns
                // in later frames.
                armed = false;
                AddProbe("New");
            }
        });
        // Frames of exactly one fixed step each.
        Frame(0.015);  // the creator's Start
        armed = true;
        enginetest::Calls().clear();
        Frame(0.015);
        auto newcomer = [] {
            Lines lines;
            for (const std::string& line : enginetest::Calls()) {
                // A match at position 0 means the line begins with "New.", which filters out the
                // creator's own calls.
                if (line.rfind("New.", 0) == 0) {
                    lines.push_back(line);
                }
            }
            return lines;
        };
        EXPECT_EQ(newcomer(), c.firstFrame);
        enginetest::Calls().clear();
        Frame(0.015);
        EXPECT_EQ(newcomer(), c.secondFrame);
        // The creator's hook refers to a variable of this loop round, so it must be gone before
        // the round ends. Removing "New" as well lets the next Find reach the right object.
        engine::DestroyImmediate(creator->gameObject());
        engine::DestroyImmediate(GameObject::Find("New"));
    }
}

TEST_F(Lifecycle, AnExceptionInACallbackIsLoggedAndTheOthersStillRun) {
    Quiet();
    LogCapture log;
    // The exception does not escape AddComponent: the test goes on, and OnEnable still follows.
    GameObject::Create("Early")->AddComponent<AwakeThrower>();
    EXPECT_EQ(CountCalls("AwakeThrower.OnEnable"), 1);
    // The line names the scene (here one built in code), the object, the
    // component and the callback.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 'Test': Early ("));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "): exception in Awake: boom in Awake"));

    AddProbe("Thrower", [](Probe&, std::string_view callback) {
        if (callback == "Update") {
            throw std::runtime_error("boom in Update");
        }
    });
    AddProbe("Bystander");

    Frames(2);
    EXPECT_EQ(CountCalls("Thrower.Update"), 2);
    // A throw in Update costs the probe neither its LateUpdate in that frame nor its Update in the
    // next.
    EXPECT_EQ(CountCalls("Thrower.LateUpdate"), 2);
    EXPECT_EQ(CountCalls("Bystander.Update"), 2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, ": Thrower (Probe): exception in Update: boom in Update"));
    // One error from Awake and one from Update in each of two frames make 3; repeated faults are
    // logged again, not merged.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // The first fault is kept for runs that stop on it.
    ASSERT_NE(engine::ContentFaults::First(), nullptr);
    // Thrower's later faults raise the count but do not replace the first entry.
    EXPECT_EQ(engine::ContentFaults::First()->objectPath, "Early");
    EXPECT_EQ(engine::ContentFaults::First()->callback, "Awake");
    EXPECT_EQ(engine::ContentFaults::Count(), 3u);
}

}  // namespace
