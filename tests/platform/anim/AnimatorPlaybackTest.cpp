/*
 * Plays hand-built animation controllers frame by frame and compares the resulting transforms,
 * colours, states and times with values worked out by hand. The helpers at the top assemble keys
 * into tracks, tracks into clips, and conditions into transitions. The fixture then builds an
 * inactive rig, the test fills in the controller, Wake activates the rig, and Frame or Frames
 * advance time. That order matters, because the animator is meant to start with its controller
 * complete. The last test takes its controller from an asset instead and plays it on a clone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/math/MathTestUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationKey;
using engine::AnimationTrack;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorConditionMode;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using mathtest::Near;

namespace {

// Sets the value and leaves the colour at its default, for position, rotation and scale tracks.
// Rotations are given as Euler angles in degrees.
AnimationKey At(float time, Vector3 value) {
    AnimationKey key;
    key.time = time;
    key.value = value;
    return key;
}

// The counterpart of At for MaterialColor tracks: the colour is set and value keeps its default.
AnimationKey Tint(float time, Color color) {
    AnimationKey key;
    key.time = time;
    key.color = color;
    return key;
}

// The path is relative to the animator's object: an empty path is that object itself, and
// "Arm/Hand" names a grandchild.
AnimationTrack Track(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys) {
    AnimationTrack track;
    track.path = std::move(path);
    track.property = property;
    track.keys = std::move(keys);
    return track;
}

// A length of 0 leaves the playing length to the last key, as the "Keyed" clip below shows.
AnimationClip Clip(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    clip.tracks = std::move(tracks);
    return clip;
}

// Exit time and canTransitionToSelf keep their defaults; a test that needs them sets them on the
// result. With neither conditions nor an exit time, nothing holds the transition back.
AnimatorTransition To(std::string state, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition transition;
    transition.to = std::move(state);
    transition.conditions = std::move(conditions);
    return transition;
}

AnimatorCondition Trigger(std::string name) {
    return {AnimatorConditionMode::Trigger, std::move(name)};
}

// A rig "Rig" with children "Arm" (holding "Hand", which has a renderer) and
// "Leg"; the animator sits on the root.
class AnimatorPlayback : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Build();
    }

    // Leaves the rig inactive so that a test can fill in the controller before the animator
    // starts; Wake ends that phase. A test that calls Restart has to call Build again to get a new
    // rig.
    void Build() {
        rig = GameObject::Create("Rig");
        rig->SetActive(false);
        arm = GameObject::Create("Arm");
        arm->transform()->SetParent(rig->transform(), false);
        hand = GameObject::Create("Hand");
        hand->transform()->SetParent(arm->transform(), false);
        hand->AddComponent<engine::MeshRenderer>();
        leg = GameObject::Create("Leg");
        leg->transform()->SetParent(rig->transform(), false);
        // The non-zero rest position lets a test tell an untouched leg from one that was written
        // with zeros.
        leg->transform()->SetLocalPosition({0, -1, 0});
        animator = rig->AddComponent<Animator>();
    }

    // Activates the rig with the controller as it stands now.
    void Wake() { rig->SetActive(true); }

    // These five point into the rig made by the latest Build call. The fixture itself does not
    // delete them.
    GameObject* rig = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* leg = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorPlayback, AChildPathTrackMovesThatChildOnly) {
    animator->controller.states = {{"Wave", "Wave"}};
    animator->controller.clips = {Clip(
        "Wave", 1, false,
        {Track("Arm", AnimatedProperty::LocalPosition, {At(0, {0, 0, 0}), At(1, {2, 4, 0})}),
         Track("Arm/Hand", AnimatedProperty::LocalRotation, {At(0, {0, 0, 0}), At(1, {0, 90, 0})}),
         Track("Arm/Hand", AnimatedProperty::MaterialColor,
               {Tint(0, Color::black()), Tint(1, Color::white())})})};
    Wake();
    // The clip starts at 0, so this frame takes it a quarter of the way: 2 and 4 become 0.5 and 1,
    // 90 degrees become 22.5, and black to white gives 0.25.
    Frame(0.25);
    EXPECT_TRUE(Near(arm->transform()->localPosition(), {0.5f, 1, 0}));
    EXPECT_TRUE(mathtest::SameRotation(hand->transform()->localRotation(),
                                       engine::Quaternion::Euler(0, 22.5f, 0)));
    Color tint = hand->GetComponent<engine::MeshRenderer>()->material().color;
    EXPECT_NEAR(tint.r, 0.25f, 1e-5f);
    EXPECT_NEAR(tint.a, 1.0f, 1e-5f);
    // Neither the animator's own object nor the sibling moves.
    EXPECT_TRUE(Near(rig->transform()->localPosition(), {0, 0, 0}));
    // Holding -1 here shows that the leg was not written at all, not even with a default.
    EXPECT_TRUE(Near(leg->transform()->localPosition(), {0, -1, 0}));
    EXPECT_TRUE(Near(hand->transform()->localPosition(), {0, 0, 0}));
}

TEST_F(AnimatorPlayback, ANonLoopingClipHoldsItsLastKeyAndALoopingOneWraps) {
    AnimationTrack rise = Track("", AnimatedProperty::LocalScale,
                                {At(0, {1, 1, 1}), At(0.5f, {2, 2, 2}), At(1, {3, 1, 1})});
    animator->controller.states = {{"Once", "Once"}, {"Again", "Again"}};
    animator->controller.clips = {Clip("Once", 1, false, {rise}), Clip("Again", 1, true, {rise})};
    Wake();
    // 0.75 s is midway between the keys at 0.5 and 1, so (2, 2, 2) and (3, 1, 1) blend to (2.5,
    // 1.5, 1.5).
    Frames(3, 0.25);
    EXPECT_TRUE(Near(rig->transform()->localScale(), {2.5f, 1.5f, 1.5f}));
    Frames(3, 0.25);  // 1.5 s: past the end
    EXPECT_TRUE(Near(rig->transform()->localScale(), {3, 1, 1}));
    // Normalized time goes on counting past 1 on a clip that does not loop; it is the sampled pose
    // that is held.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Once");

    animator->Play("Again");
    // Play starts the new state at time 0. For sampling, 1.25 wraps to 0.25, midway between scales
    // 1 and 2, while normalizedTime stays unwrapped at 1.25.
    Frames(5, 0.25);  // 1.25 s: a quarter into the second loop
    EXPECT_TRUE(Near(rig->transform()->localScale(), {1.5f, 1.5f, 1.5f}));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.25f);
}

TEST_F(AnimatorPlayback, ClipLengthIsAuthoredOrTheLastKey) {
    animator->controller.states = {{"Idle", "Idle"}};
    animator->controller.clips = {
        Clip("Idle", 2, true, {}),
        Clip("Keyed", 0, false,
             {Track("Leg", AnimatedProperty::LocalPosition, {At(0, {}), At(0.75f, {1, 0, 0})})})};
    Wake();
    // An authored length counts even when the clip has no tracks. "Keyed" is authored with 0 and
    // so takes the time of its last key, 0.75.
    EXPECT_FLOAT_EQ(animator->GetClipLength("Idle"), 2);
    EXPECT_FLOAT_EQ(animator->GetClipLength("Keyed"), 0.75f);
    ASSERT_NE(animator->GetClip("Keyed"), nullptr);
    EXPECT_EQ(animator->GetClip("Nope"), nullptr);
    // Two frames make 0.5 s of state time, which is 0.25 of the 2 s clip.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
}

TEST_F(AnimatorPlayback, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    AnimatorState idle{"Idle", "Idle"};
    idle.transitions = {To("Hit", {Trigger("Hit")})};
    AnimatorState hit{"Hit", "Hit"};
    // The way back has no conditions and opens once normalized time reaches 1, the end of the 0.5
    // s "Hit" clip.
    AnimatorTransition back = To("Idle", {});
    back.hasExitTime = true;
    back.exitTime = 1;
    hit.transitions = {back};
    animator->controller.states = {idle, hit};
    animator->controller.clips = {Clip("Idle", 1, true, {}), Clip("Hit", 0.5f, false, {})};
    Wake();
    Frame(0.1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    animator->SetTrigger("Hit");
    // The frame that takes a transition gives none of its time to the new state, so stateTime is 0
    // here and not 0.1. The trigger is spent in the same step.
    Frame(0.1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hit");
    EXPECT_FALSE(animator->GetTrigger("Hit"));
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    Frame(0.25);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hit");  // half way through, exit time not reached
    // 0.25 + 0.25 s completes the clip, and the exit is taken in the very frame that reaches it.
    Frame(0.25);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    Frames(3, 0.1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");  // nothing left to fire it again
}

TEST_F(AnimatorPlayback, BoolAndFloatConditionsChooseTheState) {
    struct Case {
        const char* label;
        bool destroyed;
        float speed;
        const char* expected;
    };
    // Each case starts in Move at speed 1 and then changes the parameters. The threshold is 0.1 in
    // both directions, so 1.5 stays in Move while 0 and 0.05 fall back to Idle.
    const Case cases[] = {
        {"at rest", false, 0, "Idle"},
        {"moving", false, 1.5f, "Move"},
        {"slowing below the threshold", false, 0.05f, "Idle"},
        {"destroyed wins over moving", true, 2, "Dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new rig for each case keeps the previous case's parameters and current state out of
        // this one.
        Restart();
        Build();
        AnimatorState idle{"Idle", "Idle"};
        // The third initializer is the bool that BoolEquals compares with, as used below; the
        // fourth is the threshold for the float.
        idle.transitions = {To("Move", {{AnimatorConditionMode::Greater, "Speed", true, 0.1f}})};
        AnimatorState move{"Move", "Move"};
        move.transitions = {To("Idle", {{AnimatorConditionMode::Less, "Speed", true, 0.1f}})};
        animator->controller.states = {idle, move, {"Dead", "Dead"}};
        // This transition applies whatever state is current, so neither idle nor move has to list
        // it. The controller has no clips here, which does not keep its states from changing.
        animator->controller.anyStateTransitions = {
            To("Dead", {{AnimatorConditionMode::BoolEquals, "Destroyed", true}})};
        Wake();
        animator->SetFloat("Speed", 1);
        Frame(0.1);
        ASSERT_EQ(animator->GetCurrentStateName(), "Move");
        animator->SetFloat("Speed", c.speed);
        animator->SetBool("Destroyed", c.destroyed);
        Frames(2, 0.1);
        EXPECT_EQ(animator->GetCurrentStateName(), c.expected);
    }
}

TEST_F(AnimatorPlayback, AnAnyStateTransitionDoesNotRestartItsOwnTargetUnlessAllowed) {
    animator->controller.states = {{"Idle", "Idle"}, {"Dead", "Dead"}, {"Hit", "Hit"}};
    animator->controller.clips = {Clip("Dead", 1, false, {}), Clip("Hit", 1, false, {})};
    AnimatorTransition hit = To("Hit", {Trigger("Hit")});
    hit.canTransitionToSelf = true;
    animator->controller.anyStateTransitions = {
        To("Dead", {{AnimatorConditionMode::BoolEquals, "Destroyed", true}}), hit};
    Wake();
    animator->SetBool("Destroyed", true);
    // The condition holds on all three frames. The first enters Dead at time 0 and the other two
    // add 0.1 s each; a restart on every frame would leave the time at 0.
    Frames(3, 0.1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Dead");
    EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-5f);  // entered once, then kept playing

    // A bool is not consumed as a trigger is. Left true, it would open the way back to Dead as
    // soon as Hit became current.
    animator->SetBool("Destroyed", false);
    animator->SetTrigger("Hit");
    Frames(3, 0.1);
    // Hit is already current, so this trigger has an effect only because canTransitionToSelf is
    // set.
    animator->SetTrigger("Hit");
    Frame(0.1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hit");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);  // the second hit started it over
}

TEST_F(AnimatorPlayback, UnscaledAnimatorsKeepRunningAtTimeScaleZero) {
    AnimationTrack slide =
        Track("", AnimatedProperty::LocalPosition, {At(0, {0, 0, 0}), At(1, {1, 0, 0})});
    animator->controller.states = {{"Open", "Open"}};
    animator->controller.clips = {Clip("Open", 1, false, {slide})};
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    GameObject* other = GameObject::Create("World");
    // Kept inactive until the controller is copied in, so that both animators start from the same
    // data and differ in update mode alone.
    other->SetActive(false);
    Animator* scaled = other->AddComponent<Animator>();
    scaled->controller = animator->controller;
    other->SetActive(true);
    Wake();

    engine::Time::SetTimeScale(0);
    // At time scale 0 the two frames still give the unscaled animator 0.5 s, while the scaled one
    // gets nothing.
    Frames(2, 0.25);
    EXPECT_TRUE(Near(rig->transform()->localPosition(), {0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(scaled->normalizedTime(), 0);

    engine::Time::SetTimeScale(2);
    // The scaled animator receives 0.125 * 2 = 0.25 s; the unscaled one adds the plain 0.125 to
    // its 0.5.
    Frame(0.125);
    EXPECT_FLOAT_EQ(scaled->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.625f);
}

TEST_F(AnimatorPlayback, SpeedMultipliersScalePlayback) {
    AnimatorState fast{"Run", "Run"};
    fast.speed = 2;
    animator->controller.states = {fast};
    animator->controller.clips = {Clip("Run", 1, true, {})};
    animator->speed = 1.5f;
    Wake();
    // State speed and animator speed multiply: 0.25 s * 2 * 1.5 = 0.75 s of a 1 s clip.
    Frame(0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.75f);
}

TEST_F(AnimatorPlayback, AnOverrideClipWithTracksPlaysInPlaceOfThePlaceholder) {
    animator->controller.states = {{"Idle", "DummyIdle"}};
    animator->controller.clips = {Clip("DummyIdle", 1, true, {})};
    // Overrides are keyed by the name of the controller's clip, not by the state or by the new
    // clip's own name.
    animator->SetOverrides({{"DummyIdle", Clip("Bob", 2, true,
                                               {Track("Leg", AnimatedProperty::LocalPosition,
                                                      {At(0, {0, 0, 0}), At(2, {0, 2, 0})})})}});
    Wake();
    // The override's length of 2 is the one that counts: 0.25 / 2 = 0.125. The 1 s placeholder
    // would give 0.25.
    Frame(0.25);
    EXPECT_TRUE(Near(leg->transform()->localPosition(), {0, 0.25f, 0}));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.125f);
}

TEST_F(AnimatorPlayback, AColourTrackTintsEveryRendererBelowItsTarget) {
    // A model's parts are separate meshes: a flash keyed on the part that holds
    // them must reach them, here the Hand below the renderer-less Arm.
    engine::LogCapture log;
    animator->controller.states = {{"Flash", "Flash"}};
    // Both keys are red, so the expected colour does not depend on the sampled time.
    animator->controller.clips = {Clip("Flash", 1, false,
                                       {Track("Arm", AnimatedProperty::MaterialColor,
                                              {Tint(0, Color::red()), Tint(1, Color::red())})})};
    Wake();
    Frame(0.5);
    EXPECT_EQ(hand->GetComponent<engine::MeshRenderer>()->material().color, Color::red());
    EXPECT_TRUE(log.Lines().empty()) << "the Arm counts as a target";
    EXPECT_EQ(animator->GetCurrentStateName(), "Flash");
}

TEST_F(AnimatorPlayback, BrokenTargetsWarnOnceAndTheRestStillPlays) {
    Quiet();
    engine::LogCapture log;
    AnimatorState idle{"Idle", "Idle"};
    // Nothing holds this transition back, so its missing target comes up again on later frames and
    // would warn repeatedly if warnings were not limited to one.
    idle.transitions = {To("Nowhere", {})};
    animator->controller.states = {idle};
    animator->controller.clips = {
        Clip("Idle", 1, true,
             {Track("Tail", AnimatedProperty::LocalPosition, {At(0, {}), At(1, {1, 0, 0})}),
              Track("Leg", AnimatedProperty::MaterialColor, {Tint(0, Color::red())}),
              Track("Arm", AnimatedProperty::LocalPosition, {At(0, {}), At(1, {1, 0, 0})})})};
    Wake();
    // Four frames make 0.5 s, which moves the Arm to 0.5 although the two tracks listed before it
    // have no usable target.
    Frames(4, 0.125);
    EXPECT_TRUE(Near(arm->transform()->localPosition(), {0.5f, 0, 0}));
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    // One warning each for the missing Tail, the Leg without a renderer and the unknown state,
    // however many frames have run.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no target 'Tail'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no target 'Leg' with a MeshRenderer"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no state named 'Nowhere'"));
}

using AnimatorFile = enginetest::EngineFixture;

// The alias gives this test its own suite name on the plain engine fixture, without the hand-built
// rig. The loaded object serves as a template: the clone is what gets activated and played.
TEST_F(AnimatorFile, AControllerFromATemplateDrivesAClone) {
    engine::LogCapture log;
    GameObject* source = engine::Assets::Load("Anim/Rig");
    ASSERT_NE(source, nullptr);
    // The capture was opened before the load, so a fault reported while reading the template would
    // show up here.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    const Animator* authored = source->GetComponent<Animator>();
    ASSERT_NE(authored, nullptr);
    ASSERT_EQ(authored->controller.states.size(), 4u);
    EXPECT_EQ(authored->controller.anyStateTransitions.size(), 2u);
    EXPECT_FLOAT_EQ(authored->GetClipLength("DummyHit"), 0.25f);

    GameObject* rig = engine::Instantiate(*source);
    rig->SetActive(true);
    auto* animator = rig->GetComponent<Animator>();
    engine::Transform* body = rig->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    animator->SetFloat("Speed", 1);
    Frames(2, 0.125);  // into Move, then a quarter second at double speed
    EXPECT_EQ(animator->GetCurrentStateName(), "Move");
    EXPECT_TRUE(Near(body->localPosition(), {0, 0.2f, 0}));

    animator->SetTrigger("Hit");
    // The first frame enters Hit at time 0 and the second adds 0.125 s, half of the 0.25 s clip,
    // which is why green reads 0.5.
    Frames(2, 0.125);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hit");
    Color flash = body->gameObject()->GetComponent<engine::MeshRenderer>()->material().color;
    EXPECT_NEAR(flash.g, 0.5f, 1e-5f);
    EXPECT_NEAR(flash.r, 1.0f, 1e-5f);
    // This completes the 0.25 s, and Hit is left for Idle even though Speed is still 1.
    Frame(0.125);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    animator->SetBool("Destroyed", true);
    // The frame that enters the state adds no time to it, so these five frames play 0.5 s of the
    // clip.
    Frames(5, 0.125);
    EXPECT_EQ(animator->GetCurrentStateName(), "Destroyed");
    EXPECT_TRUE(Near(rig->transform()->localScale(), {1, 0.2f, 1}));
    EXPECT_TRUE(mathtest::SameRotation(rig->transform()->localRotation(),
                                       engine::Quaternion::Euler(0, 0, 90)));
    // The template itself never played.
    EXPECT_TRUE(Near(source->transform()->localScale(), {1, 1, 1}));
}

}  // namespace
