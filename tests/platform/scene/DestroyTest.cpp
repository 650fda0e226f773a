/*
 * Checks how scene objects and their components are destroyed: at the end of the frame, after a
 * delay, or at once. The tests build small hierarchies, run frames by hand through the fixture and
 * read two kinds of evidence: the callbacks recorded by the probes, looked up by strings such as
 * "P.OnDestroy", and the counts World keeps of objects and pending destructions. Destroy marks its
 * target right away, but callbacks and object counts change only once a frame has run, while
 * DestroyImmediate needs no frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

using engine::Behaviour;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::Time;
using engine::World;
using enginetest::CountCalls;
using enginetest::IndexOfCall;
using enginetest::Probe;

namespace {

class Destruction : public enginetest::EngineFixture {
  protected:
    // An object with a probe and a child with a probe, started.
    GameObject* MakePair(const std::string& name) {
        // Two objects are made, which is why callers expect World::objectCount() to fall by
        // exactly 2. The child is named after the parent, so "P" gives "PChild" in the call
        // record.
        GameObject* parent = GameObject::Create(name);
        parent->AddComponent<Probe>();
        GameObject* child = GameObject::Create(name + "Child");
        child->transform()->SetParent(parent->transform());
        child->AddComponent<Probe>();
        return parent;
    }
};

TEST_F(Destruction, RefsReadNoneAtOnceWhileTheMemoryLivesToTheEndOfTheFrame) {
    GameObject* doomed = MakePair("Doomed");
    GameObject* child = doomed->transform()->GetChild(0)->gameObject();
    Ref<GameObject> objectRef(doomed);
    Ref<Probe> probeRef(doomed->GetComponent<Probe>());
    Ref<GameObject> childRef(child);
    // Gives the pair one full frame while alive. The count of 1 for "Doomed.Update" at the end
    // then shows that the frame which finishes the destruction does not update the object again.
    Frame();

    engine::Destroy(doomed);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(probeRef, nullptr);
    EXPECT_EQ(childRef.get(), nullptr);
    // WasSet() tells a reference that lost its target from one that was empty from the start; both
    // convert to false.
    EXPECT_TRUE(objectRef.WasSet());
    // The object itself is still there to read until the frame ends.
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_EQ(doomed->name(), "Doomed");
    // Lookups by name, by path and by type already skip the doomed pair, although its memory is
    // still readable.
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    EXPECT_EQ(GameObject::Find("Doomed/DoomedChild"), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<Probe>().empty());
    EXPECT_EQ(CountCalls("Doomed.OnDestroy"), 0);

    // Taken after Destroy and before the frame ends, so both doomed objects are still in the
    // count.
    const std::size_t before = World::objectCount();
    Frame();
    EXPECT_EQ(World::objectCount(), before - 2);
    // Children go first, each with OnDisable before OnDestroy.
    EXPECT_LT(IndexOfCall("DoomedChild.OnDisable"), IndexOfCall("DoomedChild.OnDestroy"));
    EXPECT_LT(IndexOfCall("DoomedChild.OnDestroy"), IndexOfCall("Doomed.OnDisable"));
    EXPECT_LT(IndexOfCall("Doomed.OnDisable"), IndexOfCall("Doomed.OnDestroy"));
    EXPECT_EQ(CountCalls("Doomed.Update"), 1);
}

TEST_F(Destruction, AnObjectDestroyedDuringThePassGetsNoFurtherCallsThatFrame) {
    GameObject* victim = nullptr;
    GameObject* killer = GameObject::Create("Killer");
    // The hook holds victim by reference, so the test arms it later by assigning the variable.
    // Killer is created before Victim and updates first, so the destruction comes before the
    // victim's own turn in that pass.
    killer->AddComponent<Probe>()->hook = [&victim](Probe&, std::string_view callback) {
        if (callback == "Update" && victim != nullptr) {
            engine::Destroy(victim);
            // Cleared so that later Update calls do not use a pointer to a freed object.
            victim = nullptr;
        }
    };
    GameObject* target = GameObject::Create("Victim");
    target->AddComponent<Probe>();
    Frame();
    // Armed after one undisturbed frame. That frame supplies the single Update and LateUpdate
    // expected below; the next one must add neither, yet still deliver OnDestroy.
    victim = target;
    Frame();
    EXPECT_EQ(CountCalls("Victim.Update"), 1);
    EXPECT_EQ(CountCalls("Victim.LateUpdate"), 1);
    EXPECT_EQ(CountCalls("Victim.OnDestroy"), 1);
}

// However often and by whichever way an object is destroyed, its callbacks run
// once and nothing is touched after it is gone.
TEST_F(Destruction, DestroyingTwiceIsHarmless) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> destroy;
    };
    const Case cases[] = {
        {"Destroy twice",
         [](GameObject& o) {
             engine::Destroy(&o);
             engine::Destroy(&o);
         }},
        {"Destroy the object, then its probe",
         [](GameObject& o) {
             engine::Destroy(&o);
             // Fetched by index because GetComponent leaves out a component already marked as
             // destroyed. Index 0 belongs to the Transform, which counts as a component.
             engine::Destroy(o.GetComponentAt(1));
         }},
        {"Destroy the probe, then the object",
         [](GameObject& o) {
             engine::Destroy(o.GetComponent<Probe>());
             engine::Destroy(&o);
         }},
        {"Destroy, then DestroyImmediate",
         [](GameObject& o) {
             engine::Destroy(&o);
             engine::DestroyImmediate(&o);
         }},
        {"Destroy the child, then DestroyImmediate the parent",
         [](GameObject& o) {
             // The child is already pending on its own when the parent takes its whole hierarchy
             // down, so it is reached by two routes but must be finished once.
             engine::Destroy(o.transform()->GetChild(0)->gameObject());
             engine::DestroyImmediate(&o);
         }},
        {"Destroy the probe, then DestroyImmediate the object",
         [](GameObject& o) {
             engine::Destroy(o.GetComponent<Probe>());
             engine::DestroyImmediate(&o);
         }},
        {"Destroy with a delay, then at once",
         [](GameObject& o) {
             // The timed request is still waiting when the object goes. It must not fire on a
             // freed object, nor stay behind in pendingDestroyCount().
             engine::Destroy(&o, 0.01f);
             engine::Destroy(&o);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases reuse the name "P", so without clearing the record the second case would count
        // 2 calls where 1 is expected.
        enginetest::Calls().clear();
        GameObject* pair = MakePair("P");
        Frame();
        const std::size_t before = World::objectCount();
        c.destroy(*pair);
        // More frames than the destruction needs, so that a repeated callback or a leftover
        // request has time to show up in the counts.
        Frames(3);
        EXPECT_EQ(World::objectCount(), before - 2);
        EXPECT_EQ(CountCalls("P.OnDestroy"), 1);
        EXPECT_EQ(CountCalls("P.OnDisable"), 1);
        EXPECT_EQ(CountCalls("PChild.OnDestroy"), 1);
        EXPECT_EQ(World::pendingDestroyCount(), 0u);
    }
}

TEST_F(Destruction, ADelayedDestroyWaitsForTheGameClock) {
    Ref<GameObject> doomed = GameObject::Create("Doomed");
    engine::Destroy(doomed.get(), 0.5f);
    // Four frames of 0.1 bring the game clock to 0.4, short of the 0.5 delay.
    Frames(4, 0.1);
    EXPECT_TRUE(doomed);
    Time::SetTimeScale(0);
    // These 20 frames would add 2.0 seconds, far past the delay, but at time scale 0 they add
    // nothing to the game clock.
    Frames(20, 0.1);
    EXPECT_TRUE(doomed) << "a paused game clock holds the destruction back";
    Time::SetTimeScale(1);
    // One more step of 0.1 takes the clock from 0.4 to 0.5, and the destruction falls due.
    Frame(0.1);
    EXPECT_FALSE(doomed);
}

TEST_F(Destruction, DestroyImmediateRunsTheCallbacksAtOnce) {
    // No frame runs in this test, so Start has not been called on either probe; OnDestroy must
    // reach both all the same.
    GameObject* pair = MakePair("P");
    Ref<GameObject> ref(pair);
    const std::size_t before = World::objectCount();
    engine::DestroyImmediate(pair);
    EXPECT_FALSE(ref);
    EXPECT_EQ(World::objectCount(), before - 2);
    EXPECT_EQ(CountCalls("PChild.OnDestroy"), 1);
    EXPECT_EQ(CountCalls("P.OnDestroy"), 1);
    EXPECT_LT(IndexOfCall("PChild.OnDestroy"), IndexOfCall("P.OnDestroy"));
}

// Destroying from inside OnDestroy: the target joins the batch being finished
// and nothing is freed while a walk over children or components still needs it
// (these ran into freed memory under the sanitizer before).
TEST_F(Destruction, DestroyImmediateInsideOnDestroyJoinsTheBatch) {
    using Setup = std::function<GameObject*()>;
    struct Case {
        const char* what;
        // Building the hierarchy is put off until the loop calls this, because each case runs
        // twice and needs new objects both times.
        Setup setup;  // returns the object to destroy
        std::vector<std::string> destroyed;
        bool objectSurvives = false;
    };
    const auto probe = [](GameObject* object, const std::string& label) {
        Probe* p = object->AddComponent<Probe>();
        // Set after AddComponent has already run Awake and OnEnable. Labels let several probes on
        // one object be told apart in the record, as with "One", "Two" and "Three" on Host.
        p->label = label;
        return p;
    };
    const auto onDestroy = [](Probe* p, std::function<void()> action) {
        // The action is copied into the hook, so it outlives the setup function that made it.
        p->hook = [action](Probe&, std::string_view callback) {
            if (callback == "OnDestroy") {
                action();
            }
        };
    };
    const std::vector<Case> cases = {
        {"a child destroys its sibling while their parent is finished",
         [&] {
             GameObject* parent = GameObject::Create("Parent");
             probe(parent, "Parent");
             GameObject* first = GameObject::Create("First");
             first->transform()->SetParent(parent->transform());
             GameObject* second = GameObject::Create("Second");
             second->transform()->SetParent(parent->transform());
             probe(second, "Second");
             // A Ref and not a raw pointer: by the time First hears OnDestroy, the sibling may be
             // marked or freed, and get() then gives null instead of a stale address.
             Ref<GameObject> sibling(second);
             onDestroy(probe(first, "First"),
                       [sibling] { engine::DestroyImmediate(sibling.get()); });
             return parent;
         },
         {"First", "Second", "Parent"}},
        {"a behaviour destroys its own object",
         [&] {
             GameObject* self = GameObject::Create("Self");
             GameObject* child = GameObject::Create("Kid");
             child->transform()->SetParent(self->transform());
             probe(child, "Kid");
             Probe* p = probe(self, "Self");
             // The call re-enters destruction for an object that is already being finished. The
             // raw pointer is valid here because Self still exists while its own probe runs
             // OnDestroy.
             onDestroy(p, [self] { engine::DestroyImmediate(self); });
             return self;
         },
         {"Kid", "Self"}},
        {"a behaviour destroys a sibling component",
         [&] {
             GameObject* host = GameObject::Create("Host");
             Probe* first = probe(host, "One");
             Probe* second = probe(host, "Two");
             // A third probe behind the one being destroyed shows that the walk over the
             // components carries on past it.
             probe(host, "Three");
             Ref<Probe> sibling(second);
             onDestroy(first, [sibling] { engine::DestroyImmediate(sibling.get()); });
             return host;
         },
         {"One", "Two", "Three"}},
    };
    // Runs each case through both routes: the batch finished at the end of a frame, and the one
    // finished inside DestroyImmediate.
    for (bool immediate : {false, true}) {
        for (const Case& c : cases) {
            // The same labels come back on the second round, so the expected counts of 1 depend on
            // starting again from an empty record.
            Restart();
            // Taken before the setup, so equality afterwards means that everything the case
            // created is gone, however many objects that was.
            const std::size_t before = World::objectCount();
            GameObject* target = c.setup();
            Frame();
            if (immediate) {
                engine::DestroyImmediate(target);
            } else {
                engine::Destroy(target);
                Frame();
            }
            const std::string where = std::string(c.what) + (immediate ? " (immediate)" : "");
            EXPECT_EQ(World::objectCount(), before) << where;
            EXPECT_EQ(World::pendingDestroyCount(), 0u) << where;
            for (const std::string& label : c.destroyed) {
                EXPECT_EQ(CountCalls(label + ".OnDestroy"), 1) << where << ": " << label;
            }
        }
    }

    // A component destroyed alone that destroys its neighbour: the object stays.
    Restart();
    GameObject* host = GameObject::Create("Host");
    Probe* first = probe(host, "One");
    Ref<Probe> second(probe(host, "Two"));
    onDestroy(first, [second] { engine::DestroyImmediate(second.get()); });
    Frame();
    engine::Destroy(first);
    Frame();
    EXPECT_FALSE(host->IsDestroyed());
    // Host had three components: its Transform, One and Two. Destroying One takes Two along
    // through the hook, which leaves the Transform.
    EXPECT_EQ(host->componentCount(), 1u);
    EXPECT_EQ(CountCalls("One.OnDestroy"), 1);
    EXPECT_EQ(CountCalls("Two.OnDestroy"), 1);
}

TEST_F(Destruction, AComponentCanBeDestroyedAloneButATransformCannot) {
    GameObject* object = GameObject::Create("Host");
    Probe* probe = object->AddComponent<Probe>();
    object->AddComponent<enginetest::Marker>();
    Ref<Probe> probeRef(probe);
    Ref<Behaviour> asBehaviour(probeRef);
    // Proves the converted reference found the probe to begin with; otherwise reading none after
    // Destroy would show nothing.
    ASSERT_EQ(asBehaviour.get(), probe);

    engine::Destroy(probe);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asBehaviour);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    // The three are the Transform, the Probe and the Marker. GetComponent hides the doomed probe
    // at once, but the count still includes it until the frame ends.
    EXPECT_EQ(object->componentCount(), 3u) << "the component leaves at the end of the frame";
    Frame();
    EXPECT_EQ(object->componentCount(), 2u);
    EXPECT_EQ(CountCalls("Host.OnDestroy"), 1);
    // No frame ran before Destroy, so the probe was marked before its first Update and must not
    // get one, though it still receives OnDestroy.
    EXPECT_EQ(CountCalls("Host.Update"), 0);
    EXPECT_FALSE(object->IsDestroyed());

    Quiet();
    LogCapture log;
    engine::Destroy(object->transform());
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Transform cannot be destroyed alone"));
    // The refused request must leave the transform attached and its object alive even after a
    // frame has passed.
    EXPECT_EQ(object->transform()->gameObject(), object);
    EXPECT_FALSE(object->IsDestroyed());
}

TEST_F(Destruction, ARefStaysNoneWhenItsSlotGoesToANewObject) {
    GameObject* first = GameObject::Create("First");
    // Read while the object is alive, to recognise the same slot later.
    const auto slot = first->handleIndex();
    Ref<GameObject> ref(first);
    engine::DestroyImmediate(first);

    GameObject* reuser = nullptr;
    // The freed slot need not be the first one handed out, so up to 8 objects are tried.
    // Unsuitable candidates stay alive and keep their slots, which makes the next attempt land
    // elsewhere.
    for (int i = 0; i < 8 && reuser == nullptr; ++i) {
        GameObject* candidate = GameObject::Create("New");
        if (candidate->handleIndex() == slot) {
            reuser = candidate;
        }
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was not reused; the test shows nothing";
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref.WasSet());
    // Both references concern the same slot index yet must differ, so comparing indexes alone
    // would not be enough.
    EXPECT_FALSE(ref == Ref<GameObject>(reuser));
    EXPECT_EQ(Ref<GameObject>(reuser).get(), reuser);
}

}  // namespace
