/*
 * Checks when routines start, resume and end. Small coroutines are started on a Probe component
 * and write to the same call log as the probe's own callbacks, so their order within a frame can
 * be read from one list. Others leave the frame number in an int of the test, or set a flag when
 * their coroutine frame is destroyed. The tests then step the engine frame by frame, with frame
 * numbers counted from 1, and compare the log, the numbers and the scheduler's own count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Routine;
using engine::RoutineId;
using engine::RoutineScheduler;
using engine::Time;
using enginetest::CountCalls;
using enginetest::IndexOfCall;
using enginetest::Probe;
using enginetest::Record;

namespace {

using Lines = std::vector<std::string>;

class Routines : public enginetest::EngineFixture {
  protected:
    // Creating the probe on an active object already logs its Awake and OnEnable, so these two
    // lines stand before anything a routine records. Tests that compare the whole log clear it
    // first.
    static Probe* Owner(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Probe>();
    }
};

// Sets its flag when the routine's frame is destroyed, however it ends.
struct Sentinel {
    // Belongs to the test and must outlive the routine, since the destructor writes through it.
    bool* ended;
    ~Sentinel() { *ended = true; }
};

std::string FrameText() {
    return std::to_string(Time::frameCount());
}

// The label is taken by value, here and in the coroutines below: a coroutine keeps its parameters
// in its frame, but a reference would point to the caller's temporary string, which is gone by the
// time the body resumes.
Routine MarkAround(std::string label) {
    Record(label + ".before");
    co_await engine::NextFrame();
    Record(label + ".after@" + FrameText());
}

// The co_return is what makes this a coroutine although it never waits.
Routine Immediate(std::string label) {
    Record(label + ".done");
    co_return;
}

// Writes the number of the frame in which the wait ended. The int keeps the test's starting value,
// -1, for as long as the routine is suspended, so -1 reads as "not resumed yet".
template <class Wait>
Routine WaitOnce(Wait wait, int* resumedAt) {
    co_await wait;
    *resumedAt = static_cast<int>(Time::frameCount());
}

// The sentinel is built on the first run of the body, ahead of the wait. Stopping the routine at
// the wait therefore sets the flag just as running to the end does, and the "after" line tells the
// two apart.
Routine Guarded(bool* ended, std::string label) {
    Sentinel sentinel{ended};
    Record(label + ".before");
    co_await engine::WaitSeconds(0.05);
    Record(label + ".after");
}

// Never returns by itself, so it lasts until it is stopped or its owner ends it. It waits before
// it records, which means that starting it writes nothing.
Routine EveryFrame(std::string label) {
    for (;;) {
        co_await engine::NextFrame();
        Record(label + "@" + FrameText());
    }
}

// Like EveryFrame, but its first line can come from the very frame it was started in.
Routine EveryEndOfFrame(std::string label) {
    for (;;) {
        co_await engine::WaitEndOfFrame();
        Record(label + "@" + FrameText());
    }
}

// Throws only after its wait, so the exception has to travel from a resumed inner routine to the
// outer one awaiting it, not just up the call that started both.
Routine Inner(bool fail) {
    Record("inner.start");
    co_await engine::NextFrame();
    if (fail) {
        throw std::runtime_error("inner failed");
    }
    Record("inner.end@" + FrameText());
}

// On failure "outer.after" is skipped and the handler runs instead. The last wait stands behind
// the handler because co_await is not allowed inside a catch block; it shows that the outer
// routine can still suspend and resume after catching.
Routine Outer(bool fail) {
    Record("outer.start");
    try {
        co_await Inner(fail);
        Record("outer.after@" + FrameText());
    } catch (const std::exception& e) {
        Record(std::string("outer.caught ") + e.what());
    }
    co_await engine::NextFrame();
    Record("outer.end@" + FrameText());
}

// The wait moves the throw out of StartRoutine and into the scheduler's pass, where no code of the
// test could catch it.
Routine ThrowAfterAFrame() {
    co_await engine::NextFrame();
    throw std::runtime_error("routine failed");
}

TEST_F(Routines, StartingRunsTheBodyAtOnceUpToTheFirstWait) {
    Probe* owner = Owner("Host");
    RoutineId waiting = owner->StartRoutine(MarkAround("r"));
    EXPECT_EQ(IndexOfCall("r.before"), 2) << "after Awake and OnEnable";
    EXPECT_EQ(CountCalls("r.after@1"), 0);
    EXPECT_TRUE(RoutineScheduler::IsRunning(waiting));

    // A body that never waits has finished before StartRoutine returns, so the id it hands back is
    // already that of an ended routine.
    RoutineId done = owner->StartRoutine(Immediate("i"));
    EXPECT_EQ(CountCalls("i.done"), 1);
    EXPECT_FALSE(RoutineScheduler::IsRunning(done));

    Frame();
    EXPECT_EQ(CountCalls("r.after@1"), 1);
    EXPECT_FALSE(RoutineScheduler::IsRunning(waiting));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(Routines, StartIsRefusedOnAnInactiveObject) {
    Quiet();
    LogCapture log;
    Probe* owner = Owner("Sleeper");
    owner->gameObject()->SetActive(false);
    // A refused start returns the id 0, and the body does not run even up to its first wait.
    EXPECT_EQ(owner->StartRoutine(Immediate("never")), 0u);
    EXPECT_EQ(CountCalls("never.done"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sleeper"));
}

// Frames of 0.1 s: the frame at which a wait resumes, or -1 for none within
// 50 frames.
TEST_F(Routines, WaitSecondsFollowsTheGameClock) {
    struct Case {
        float scale;
        double seconds;
        int frame;
    };
    // At scale 1 the game clock gains 0.1 s a frame and reaches 0.5 s in frame 5; at 2.5 it gains
    // 0.25 s and gets there in frame 2; at 0 it never does. Waits of zero or less, and waits
    // shorter than a frame, still last until the next frame, and a zero wait ends even while the
    // game is paused.
    const Case cases[] = {
        {1.0f, 0.5, 5}, {2.5f, 0.5, 2},  {0.0f, 0.5, -1}, {1.0f, 0.0, 1},
        {0.0f, 0.0, 1}, {1.0f, -1.0, 1}, {1.0f, 0.05, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.seconds << " s");
        // The expected frame numbers count from a fresh start, so the cases cannot share one run.
        Restart();
        Time::SetTimeScale(c.scale);
        int resumedAt = -1;
        Owner("Host")->StartRoutine(WaitOnce(engine::WaitSeconds(c.seconds), &resumedAt));
        // The limit of 50 frames is for the paused case, which would otherwise loop forever.
        for (int i = 0; i < 50 && resumedAt < 0; ++i) {
            Frame(0.1);
        }
        EXPECT_EQ(resumedAt, c.frame);
    }
}

TEST_F(Routines, WaitRealtimeRunsWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    int resumedAt = -1;
    Owner("Host")->StartRoutine(WaitOnce(engine::WaitRealtime(0.5), &resumedAt));
    // Four frames make 0.4 s of real time, short of the 0.5 s asked for; the fifth completes it
    // although the game clock has not moved.
    Frames(4, 0.1);
    EXPECT_EQ(resumedAt, -1);
    Frame(0.1);
    EXPECT_EQ(resumedAt, 5);
}

TEST_F(Routines, NextFrameResumesBetweenUpdateAndLateUpdate) {
    Probe* owner = Owner("Host");
    owner->hook = [](Probe& self, std::string_view callback) {
        // The hook is called for other callbacks and in later frames too; without this check a new
        // routine would start in every Update.
        if (callback == "Update" && Time::frameCount() == 1) {
            self.StartRoutine(EveryFrame("late"));
        }
    };
    owner->StartRoutine(EveryFrame("early"));
    Frames(2);
    // Frame 1 also logs Start and is the frame in which "late" is started, so the comparison takes
    // just the last five lines, which are the whole of frame 2.
    const Lines frameTwo(enginetest::Calls().end() - 5, enginetest::Calls().end());
    EXPECT_EQ(frameTwo,
              (Lines{"Host.FixedUpdate", "Host.Update", "early@2", "late@2", "Host.LateUpdate"}));
    EXPECT_EQ(CountCalls("late@1"), 0) << "a routine started in Update waits for the next frame";
    EXPECT_EQ(CountCalls("early@1"), 1);
}

TEST_F(Routines, WaitEndOfFrameResumesAfterTheRestOfTheSameFrame) {
    Probe* owner = Owner("Host");
    owner->hook = [](Probe& self, std::string_view callback) {
        if (callback == "Update" && Time::frameCount() == 1) {
            self.StartRoutine(EveryEndOfFrame("fromUpdate"));
        }
    };
    // Started between frames, while the other one starts in the middle of frame 1. Both must
    // resume at the end of frame 1: unlike NextFrame, this wait can end in the frame in which it
    // began.
    owner->StartRoutine(EveryEndOfFrame("fromOutside"));
    Frame();
    EXPECT_EQ(CountCalls("fromOutside@1"), 1);
    EXPECT_EQ(CountCalls("fromUpdate@1"), 1);
    EXPECT_GT(IndexOfCall("fromUpdate@1"), IndexOfCall("Host.LateUpdate"));
    // On resuming, both routines wait for the end of the frame again while that frame is still
    // ending. The new wait must count for the next frame; resumed in the same pass, they would
    // record a frame twice or loop without end.
    Frames(3);
    // Once per frame, every frame.
    for (const char* frame : {"@2", "@3", "@4"}) {
        EXPECT_EQ(CountCalls(std::string("fromOutside") + frame), 1) << frame;
        EXPECT_EQ(CountCalls(std::string("fromUpdate") + frame), 1) << frame;
    }
}

TEST_F(Routines, WaitUntilChecksOncePerFrameFromTheNextFrameOn) {
    int checks = 0;
    bool open = true;
    int resumedAt = -1;
    Probe* owner = Owner("Host");
    // The condition captures the test's locals by reference, so the test can open and close the
    // gate between frames.
    owner->StartRoutine(WaitOnce(engine::WaitUntil([&] {
                                     ++checks;
                                     return open;
                                 }),
                                 &resumedAt));
    EXPECT_EQ(checks, 0) << "even a true condition waits for the next frame";
    Frame();
    EXPECT_EQ(resumedAt, 1);

    open = false;
    checks = 0;
    resumedAt = -1;
    owner->StartRoutine(WaitOnce(engine::WaitUntil([&] {
                                     ++checks;
                                     return open;
                                 }),
                                 &resumedAt));
    // Frames 2, 3 and 4 check the closed gate once each. It is opened before frame 5, whose single
    // check ends the wait.
    Frames(3);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(resumedAt, -1);
    open = true;
    Frame();
    EXPECT_EQ(resumedAt, 5);
}

TEST_F(Routines, NextFixedStepResumesAfterTheStepsFixedUpdateAndNotWhilePaused) {
    Probe* owner = Owner("Host");
    int resumedAt = -1;
    owner->StartRoutine(WaitOnce(engine::NextFixedStep(), &resumedAt));
    // Paused frames run no fixed step, so the routine stays suspended through frames 1 to 5
    // however many of them pass.
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(resumedAt, -1);
    Time::SetTimeScale(1);
    enginetest::Calls().clear();
    owner->hook = [&resumedAt](Probe&, std::string_view callback) {
        if (callback == "FixedUpdate") {
            EXPECT_EQ(resumedAt, -1) << "FixedUpdate runs before the step's routines";
        }
    };
    // Frame 6 is the first with a fixed step. The hook checks that the routine is still waiting
    // when FixedUpdate is called, and the line below that it has resumed by the end of the same
    // frame.
    Frame();
    EXPECT_EQ(resumedAt, 6);
}

TEST_F(Routines, AwaitingANestedRoutineRunsItsWaitsAndPassesItsException) {
    Probe* owner = Owner("Host");
    // Drops the Awake and OnEnable lines, so that the log can be compared as a whole.
    enginetest::Calls().clear();
    owner->StartRoutine(Outer(false));
    // Awaiting a routine runs its body at once up to its first wait, so both starts are logged
    // before any frame has run.
    EXPECT_EQ(enginetest::Calls(), (Lines{"outer.start", "inner.start"}));
    Frames(2);
    // The inner routine's end and the outer one's next line fall in the same frame: returning from
    // a nested routine costs no extra frame.
    EXPECT_EQ(enginetest::Calls(),
              (Lines{"outer.start", "inner.start", "Host.Start", "Host.FixedUpdate", "Host.Update",
                     "inner.end@1", "outer.after@1", "Host.LateUpdate", "Host.FixedUpdate",
                     "Host.Update", "outer.end@2", "Host.LateUpdate"}));

    enginetest::Calls().clear();
    // Two frames have passed, so the inner routine throws in frame 3. The outer one catches it
    // there, skips "outer.after@3" and reaches its end in frame 4.
    owner->StartRoutine(Outer(true));
    Frames(2);
    EXPECT_EQ(CountCalls("outer.caught inner failed"), 1);
    EXPECT_EQ(CountCalls("outer.after@3"), 0);
    EXPECT_EQ(CountCalls("outer.end@4"), 1);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    Quiet();
    LogCapture log;
    Probe* owner = Owner("Host");
    // Started ahead of the survivor, so the exception is thrown while the survivor still has to be
    // resumed in the same pass.
    owner->StartRoutine(ThrowAfterAFrame());
    owner->StartRoutine(EveryFrame("survivor"));
    Frames(3);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, ": Host (Probe): exception in a routine: routine failed"));
    // The exception is logged once, in frame 1; the failed routine is not resumed and reported
    // again in frames 2 and 3.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(CountCalls("survivor@3"), 1);
    EXPECT_EQ(CountCalls("Host.Update"), 3);
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}

TEST_F(Routines, StopRoutineAndStopAllRoutinesEndThemWithoutResuming) {
    Probe* owner = Owner("Host");
    Probe* other = Owner("Other");
    bool first = false;
    bool second = false;
    bool third = false;
    RoutineId id = owner->StartRoutine(Guarded(&first, "first"));
    owner->StartRoutine(Guarded(&second, "second"));
    other->StartRoutine(Guarded(&third, "third"));

    owner->StopRoutine(id);
    EXPECT_TRUE(first) << "the routine's locals are gone at once";
    EXPECT_FALSE(RoutineScheduler::IsRunning(id));
    // Ends the routines of this component only; the one on the other object goes on waiting.
    owner->StopAllRoutines();
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    // Long enough for the 0.05 s wait to run out, as "third.after" proves. Without that line, the
    // two missing ones could just mean that the wait was not over.
    Frames(5);
    EXPECT_EQ(CountCalls("first.after"), 0);
    EXPECT_EQ(CountCalls("second.after"), 0);
    EXPECT_EQ(CountCalls("third.after"), 1);
}

// Deactivation and destruction end an object's routines for good; disabling
// the behaviour alone does not.
TEST_F(Routines, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        // Acts on the routine's owner, which by then is a child of "Parent".
        std::function<void(Probe&)> act;
        bool survives;
    };
    const Case cases[] = {
        {"deactivate the object", [](Probe& p) { p.gameObject()->SetActive(false); }, false},
        {"deactivate the parent",
         [](Probe& p) { p.transform()->parent()->gameObject()->SetActive(false); }, false},
        {"Destroy the object", [](Probe& p) { engine::Destroy(p.gameObject()); }, false},
        {"Destroy the parent",
         [](Probe& p) { engine::Destroy(p.transform()->parent()->gameObject()); }, false},
        {"Destroy the behaviour", [](Probe& p) { engine::Destroy(&p); }, false},
        {"DestroyImmediate the object", [](Probe& p) { engine::DestroyImmediate(p.gameObject()); },
         false},
        {"disable the behaviour", [](Probe& p) { p.SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::Calls().clear();
        // Held in a Ref because one of the cases destroys the parent, and the code below has to
        // find out whether it is still there.
        engine::Ref<GameObject> parent = GameObject::Create("Parent");
        Probe* owner = Owner("Owner");
        owner->transform()->SetParent(parent->transform());
        bool ended = false;
        owner->StartRoutine(Guarded(&ended, "r"));
        c.act(*owner);
        // Checked before any frame runs: even Destroy, which leaves the object in memory until the
        // end of the frame, ends the routines inside the call.
        EXPECT_EQ(ended, !c.survives);
        // Bring everything back: a routine that ended stays ended.
        if (parent) {
            parent->SetActive(true);
            // The child itself may be gone while its parent remains, as after DestroyImmediate.
            if (parent->transform()->childCount() > 0) {
                parent->transform()->GetChild(0)->gameObject()->SetActive(true);
            }
        }
        Frames(5);
        EXPECT_EQ(CountCalls("r.after"), c.survives ? 1 : 0);
        // True in every case by now: the surviving routine has set the flag by running to its end.
        EXPECT_TRUE(ended);
        engine::DestroyImmediate(parent.get());
        Frame();
    }
}

// Ends its own object, then carries on to its next wait (a running routine
// cannot be cut short), optionally throwing first.
Routine EndOwnObject(engine::Ref<Probe> self, int how, bool fail, bool* ended) {
    Sentinel sentinel{ended};
    co_await engine::NextFrame();
    // Fetched before the object is ended; nothing below uses the object or its component again.
    GameObject* object = self->gameObject();
    if (how == 0) {
        object->SetActive(false);
    } else if (how == 1) {
        engine::Destroy(object);
    } else {
        engine::DestroyImmediate(object);
    }
    // Reached in all three ways, because the call that ends the owner returns into this body like
    // any other call.
    Record("carried on");
    if (fail) {
        throw std::runtime_error("failed after ending its object");
    }
    // The routine is dropped at this wait. Its frame is destroyed here, which sets the flag, and
    // the line below is never recorded.
    co_await engine::NextFrame();
    Record("resumed again");
}

TEST_F(Routines, ARoutineThatEndsItsOwnObjectStopsAtItsNextWait) {
    Quiet();
    const char* ways[] = {"deactivate", "Destroy", "DestroyImmediate"};
    for (int how = 0; how < 3; ++how) {
        for (bool fail : {false, true}) {
            SCOPED_TRACE(testing::Message() << ways[how] << (fail ? ", then throw" : ""));
            Restart();
            LogCapture log;
            Probe* owner = Owner("Self");
            bool ended = false;
            bool siblingEnded = false;
            owner->StartRoutine(EndOwnObject(engine::Ref<Probe>(owner), how, fail, &ended));
            // Suspended on the same owner when the first routine ends it, so it is ended from
            // outside, while the first one is still running.
            owner->StartRoutine(Guarded(&siblingEnded, "sibling"));
            Frames(4);
            EXPECT_EQ(CountCalls("carried on"), 1);
            EXPECT_EQ(CountCalls("resumed again"), 0);
            EXPECT_EQ(CountCalls("sibling.after"), 0);
            EXPECT_TRUE(ended);
            EXPECT_TRUE(siblingEnded);
            // An exception thrown after the owner has ended is still logged, and no error with
            // this text appears when none was thrown.
            EXPECT_EQ(log.Contains(LogLevel::Error, "failed after ending its object"), fail);
            EXPECT_EQ(RoutineScheduler::Count(), 0u);
        }
    }
}

TEST_F(Routines, RoutinesResumeInTheOrderTheyStarted) {
    Probe* a = Owner("A");
    Probe* b = Owner("B");
    b->StartRoutine(EveryFrame("b1"));
    a->StartRoutine(EveryFrame("a1"));
    b->StartRoutine(EveryFrame("b2"));
    Frame();
    // Joins after a frame has already run and must take its place at the end, not next to the
    // other routine of its owner.
    a->StartRoutine(EveryFrame("a2"));
    enginetest::Calls().clear();
    Frame();
    Lines resumed;
    for (const std::string& line : enginetest::Calls()) {
        // Only the routines' lines contain an "@", so this leaves out the probes' own callbacks.
        if (line.find('@') != std::string::npos) {
            resumed.push_back(line);
        }
    }
    EXPECT_EQ(resumed, (Lines{"b1@2", "a1@2", "b2@2", "a2@2"}));
}

// A routine that, on resuming, stops or destroys the owners of routines
// later in the same pass: those never resume, and the rest still do.
TEST_F(Routines, EndingOtherRoutinesDuringAPassSkipsThemAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::function<void(Probe& victim, RoutineId victimRoutine)> act;
    };
    const Case cases[] = {
        {"StopRoutine", [](Probe& v, RoutineId id) { v.StopRoutine(id); }},
        {"StopAllRoutines", [](Probe& v, RoutineId) { v.StopAllRoutines(); }},
        {"deactivate", [](Probe& v, RoutineId) { v.gameObject()->SetActive(false); }},
        {"Destroy", [](Probe& v, RoutineId) { engine::Destroy(v.gameObject()); }},
        {"DestroyImmediate", [](Probe& v, RoutineId) { engine::DestroyImmediate(v.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Probe* killer = Owner("Killer");
        Probe* victim = Owner("Victim");
        Probe* bystander = Owner("Bystander");
        engine::Ref<Probe> victimRef(victim);
        // Declared before the killer starts and captured by reference. The victim's routine has to
        // start after the killer's to come later in the pass, so its id is filled in below, before
        // the first frame lets the killer act.
        RoutineId victimRoutine = 0;
        struct Action {
            // The function is a parameter taken by value, so it lives in the coroutine's frame. A
            // capturing lambda that was itself the coroutine would lose its captures with the
            // temporary lambda object.
            static Routine Run(std::function<void()> act) {
                co_await engine::NextFrame();
                act();
                Record("killer acted");
            }
        };
        killer->StartRoutine(Action::Run([&] {
            if (Probe* v = victimRef.get()) {
                c.act(*v, victimRoutine);
            }
        }));
        victimRoutine = victim->StartRoutine(EveryFrame("victim"));
        victim->StartRoutine(EveryFrame("victim2"));
        bystander->StartRoutine(EveryFrame("bystander"));
        bystander->StartRoutine(EveryFrame("bystander2"));
        Frames(2);
        EXPECT_EQ(CountCalls("killer acted"), 1);
        // The victim's second routine is not checked, because StopRoutine ends one routine and
        // leaves the other running.
        EXPECT_EQ(CountCalls("victim@1"), 0);
        // The bystanders come after the ended routines in the pass. A count of one shows that they
        // were neither skipped nor resumed twice when entries before them went away.
        EXPECT_EQ(CountCalls("bystander@1"), 1);
        EXPECT_EQ(CountCalls("bystander2@1"), 1);
        EXPECT_EQ(CountCalls("bystander2@2"), 1);
    }
}

}  // namespace
