/*
 * Covers the parts of the animator that need no passing frames: starting state, playing by name,
 * clip overrides, parameters and rebinding. Each test gets an active animator from Make, with two
 * states and two placeholder clips, and then calls it directly. Tracks and timed playback play no
 * part here.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/data/Assets.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::AnimationClip;
using engine::Animator;

namespace {

class AnimatorTest : public enginetest::EngineFixture {
  protected:
    // Activation comes last so that the animator starts with its states and clips in place. The
    // first state listed is the one it starts in.
    Animator* Make() {
        engine::GameObject* object = engine::GameObject::Create("Rig");
        object->SetActive(false);
        Animator* animator = object->AddComponent<Animator>();
        animator->controller.states = {{"Idle", "DummyIdle"}, {"Attack", "DummyAttack"}};
        animator->controller.clips = {{"DummyIdle", 1.0f}, {"DummyAttack", 0.5f}};
        object->SetActive(true);
        return animator;
    }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlaysStatesByName) {
    Animator* animator = Make();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->Play("Attack"));
    EXPECT_EQ(animator->currentState(), "Attack");
    // A Play that finds no such state returns false and leaves the current one alone.
    EXPECT_FALSE(animator->Play("Dance"));
    EXPECT_EQ(animator->currentState(), "Attack");
}

TEST_F(AnimatorTest, OverridesReplacePlaceholderClipsAndTheirLengths) {
    Animator* animator = Make();
    EXPECT_FLOAT_EQ(animator->GetClipLength("DummyAttack"), 0.5f);
    // Overrides are looked up by placeholder name: asking for DummyAttack now yields Swing, with
    // 0.8 s in place of 0.5.
    animator->SetOverrides(
        {{"DummyAttack", AnimationClip{"Swing", 0.8f}}, {"DummyIdle", AnimationClip{}}});
    EXPECT_FLOAT_EQ(animator->GetClipLength("DummyAttack"), 0.8f);
    // An empty replacement means the state has no clip at all.
    EXPECT_EQ(animator->ResolveClip("DummyIdle"), nullptr);
    EXPECT_FLOAT_EQ(animator->GetClipLength("Missing"), 0.0f);
    animator->Play("Attack");
    ASSERT_NE(animator->currentClip(), nullptr);
    EXPECT_EQ(animator->currentClip()->name, "Swing");
}

TEST_F(AnimatorTest, ParametersHoldUntilConsumedOrRebound) {
    Animator* animator = Make();
    animator->SetTrigger("Hit");
    animator->SetBool("Destroyed", true);
    animator->SetFloat("Speed", 2.5f);
    // Consuming reports whether the trigger was set and clears it, so the second call returns
    // false.
    EXPECT_TRUE(animator->ConsumeTrigger("Hit"));
    EXPECT_FALSE(animator->ConsumeTrigger("Hit"));
    EXPECT_TRUE(animator->GetBool("Destroyed"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    animator->SetOverrides({{"DummyIdle", AnimationClip{"Breathe", 2}}});
    animator->Play("Attack");
    // Rebind drops the parameters and returns from Attack to the first state.
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("Destroyed"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(animator->currentClip()->name, "Breathe");  // the override survives a rebind
}

}  // namespace
