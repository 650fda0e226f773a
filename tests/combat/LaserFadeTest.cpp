/*
 * Checks a laser line that fades its tint alpha from 0.5 to 0 over a quarter of a second and
 * scrolls its texture at a set rate. The fade restarts on each enable, and an object without a
 * line renderer gets a single warning.
 */
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "combat/LaserFade.h"
#include "platform/render/LineRenderer.h"

namespace {

using LaserFadeTest = combattest::CombatFixture;

TEST_F(LaserFadeTest, FadesOutOverAQuarterSecondOfStepsAndAgainAtEveryEnable) {
    engine::GameObject* object = engine::GameObject::Create("Laser");
    auto* line = object->AddComponent<engine::LineRenderer>();
    object->AddComponent<game::LaserFade>();
    auto alpha = [&] { return line->material().GetColor("_TintColor").a; };
    EXPECT_EQ(line->material().GetColor("_TintColor"), engine::Color(0.5f, 0.5f, 0.5f, 0.5f));

    // One physics step of 0.015 s takes t to 0.06.
    Frame(0.015);
    // Time 0.015 s out of 0.25 s is 0.06, and 0.5 * (1 - 0.06) = 0.47. Only alpha changes; red
    // stays at 0.5.
    EXPECT_NEAR(alpha(), 0.47f, 1e-4f);
    EXPECT_FLOAT_EQ(line->material().GetColor("_TintColor").r, 0.5f);
    // About 0.215 s have passed, so a little alpha is left; the next advance goes beyond 0.25 s
    // and must stop at exactly 0.
    engine::Engine::Advance(0.2);
    EXPECT_GT(alpha(), 0.0f);
    engine::Engine::Advance(0.1);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);

    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    Frame(0.015);
    EXPECT_NEAR(alpha(), 0.47f, 1e-4f);
}

TEST_F(LaserFadeTest, ScrollsTheLineTextureByItsRateEveryFrame) {
    engine::GameObject* object = engine::GameObject::Create("Laser");
    auto* line = object->AddComponent<engine::LineRenderer>();
    auto* fade = object->AddComponent<game::LaserFade>();
    fade->uvAnimationRate = engine::Vector2(2, -1);
    // Thirty frames of 0.01 s make 0.3 s, so the rate (2, -1) gives an offset of (0.6, -0.3).
    Frames(30, 0.01);
    const engine::Vector2 offset = line->material().GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 0.6f, 1e-4f);
    EXPECT_NEAR(offset.y, -0.3f, 1e-4f);
    // The default rate scrolls along the beam only.
    EXPECT_EQ(game::LaserFade().uvAnimationRate, engine::Vector2(1, 0));
}

TEST_F(LaserFadeTest, WithoutALineItWarnsAndDoesNothingElse) {
    Quiet();
    engine::LogCapture log;
    engine::GameObject* object = engine::GameObject::Create("Bare");
    object->AddComponent<game::LaserFade>();
    Frames(5);
    // Exactly one warning after five frames: the missing line is reported once, not on each frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LaserFade on Bare: no line renderer"));
}

}  // namespace
