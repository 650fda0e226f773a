/*
 * Checks the engine's clocks against the frames and fixed steps that were run. Engine::Step runs
 * one frame of a given length and Engine::Advance a row of them, while probes and a routine sample
 * the clock from inside the steps. Game time follows the time scale and is what the fixed steps
 * are taken from; the unscaled and real clocks are not scaled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/Engine.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "support/EngineFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using enginetest::CountCalls;
using enginetest::Probe;

namespace {

class Clock : public enginetest::EngineFixture {};

struct StepSample {
    float deltaTime;
    float time;
    bool inFixedStep;
};

// Resumes once per step, after that step's FixedUpdate, so its samples pair up by index with those
// taken in FixedUpdate itself.
Routine SampleFixedSteps(std::vector<StepSample>* samples) {
    for (;;) {
        co_await engine::NextFixedStep();
        samples->push_back({Time::deltaTime(), Time::time(), Time::inFixedTimeStep()});
    }
}

// A second at 60 frames per second with the game's 0.015 s step: 66 steps at
// normal speed, none while paused, 2.5 times as many when fast-forwarded.
TEST_F(Clock, FixedStepsFollowTheScaledClock) {
    struct Case {
        float scale;
        int steps;
    };
    // Only whole steps run: 1 / 0.015 is 66.7 and gives 66, 2.5 / 0.015 is 166.7 and gives 166.
    const Case cases[] = {{1.0f, 66}, {0.0f, 0}, {2.5f, 166}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Restart();
        GameObject::Create("P")->AddComponent<Probe>();
        Time::SetTimeScale(c.scale);
        EXPECT_EQ(Engine::Advance(1.0, kFrame), 60);
        EXPECT_EQ(Time::fixedStepCount(), static_cast<std::uint64_t>(c.steps));
        EXPECT_EQ(CountCalls("P.FixedUpdate"), c.steps);
        EXPECT_EQ(CountCalls("P.Update"), 60);
        EXPECT_NEAR(Time::time(), c.scale, 1e-4);
        EXPECT_NEAR(Time::deltaTime(), c.scale / 60.0, 1e-6);
        EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-4);
        EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60.0, 1e-6);
        EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-4);
        EXPECT_EQ(Time::frameCount(), 60u);
    }
}

TEST_F(Clock, FrameTimeIsTheFixedStepInsideFixedUpdateAndStepRoutines) {
    std::vector<StepSample> inFixedUpdate;
    GameObject* object = GameObject::Create("P");
    Probe* probe = object->AddComponent<Probe>();
    probe->hook = [&inFixedUpdate](Probe&, std::string_view callback) {
        if (callback == "FixedUpdate") {
            inFixedUpdate.push_back({Time::deltaTime(), Time::time(), Time::inFixedTimeStep()});
        }
    };
    std::vector<StepSample> inRoutine;
    probe->StartRoutine(SampleFixedSteps(&inRoutine));
    Time::SetTimeScale(2.5f);
    Engine::Advance(0.5, kFrame);

    // Half a second at 2.5 times the speed is 1.25 s of game time, and 1.25 / 0.015 is 83.3.
    ASSERT_EQ(inFixedUpdate.size(), 83u);
    ASSERT_EQ(inRoutine.size(), 83u);
    for (std::size_t i = 0; i < inFixedUpdate.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(inFixedUpdate[i].deltaTime, 0.015f);
        EXPECT_FLOAT_EQ(inRoutine[i].deltaTime, 0.015f);
        EXPECT_TRUE(inFixedUpdate[i].inFixedStep);
        EXPECT_TRUE(inRoutine[i].inFixedStep);
        // The game clock reads the fixed clock during a step.
        EXPECT_NEAR(inFixedUpdate[i].time, 0.015 * static_cast<double>(i + 1), 1e-4);
        EXPECT_FLOAT_EQ(inRoutine[i].time, inFixedUpdate[i].time);
    }
    // Outside the steps, deltaTime is the scaled frame length again.
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_NEAR(Time::deltaTime(), 2.5 / 60.0, 1e-6);
}

TEST_F(Clock, ALongFrameIsCappedAndCatchUpStepsAreBounded) {
    // The one-second frame counts as a third of a second, which holds 22 whole steps of 0.015 s.
    Engine::Step(1.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6) << "real time is not capped";
    EXPECT_EQ(Time::fixedStepCount(), 22u);

    // With a limit of steps per frame, the rest of a slow frame is dropped
    // instead of being caught up later.
    Time::SetMaximumFixedStepsPerFrame(5);
    Engine::Step(1.0);
    EXPECT_EQ(Time::fixedStepCount(), 27u);
    // A frame of 1/60 s holds one step. Had the backlog been kept, this frame would have run five
    // more and reached 32.
    Engine::Step(kFrame);
    EXPECT_EQ(Time::fixedStepCount(), 28u);

    Time::SetMaximumDeltaTime(0.1f);
    Engine::Step(1.0);
    EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);
}

TEST_F(Clock, AdvanceRunsWholeFramesOfTheGivenLength) {
    EXPECT_EQ(Engine::Advance(0.5, 0.1), 5);
    // 0.25 s is two and a half frames of 0.1 s; a third full frame is run, so the clock ends at
    // 0.8 s after eight frames, not at 0.75 s.
    EXPECT_EQ(Engine::Advance(0.25, 0.1), 3);
    EXPECT_EQ(Time::frameCount(), 8u);
    EXPECT_NEAR(Time::time(), 0.8, 1e-6);
}

}  // namespace
