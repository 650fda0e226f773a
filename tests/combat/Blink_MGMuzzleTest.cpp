/*
 * Checks a muzzle flash that shows its mesh when enabled, then flips the mesh and moves to a new
 * random local position every 0.05 s. Each test activates the flash, advances time in small frames
 * and reads the mesh state and the local position.
 */
#include <gtest/gtest.h>

#include "combat/Blink_MGMuzzle.h"
#include "combat/CombatFixture.h"
#include "platform/render/MeshRenderer.h"

namespace {

class Blink_MGMuzzleTest : public combattest::CombatFixture {
  protected:
    // A hidden flash under a muzzle, switched on by the test.
    void SetUp() override {
        CombatFixture::SetUp();
        muzzle = engine::GameObject::Create("Muzzle");
        muzzle->transform()->SetPosition({10, 0, 0});
        flash = engine::GameObject::Create("Flash");
        // Passing false keeps the local position, so the flash sits at zero under a muzzle that is
        // itself at x = 10. World coordinates would give the checks away.
        flash->transform()->SetParent(muzzle->transform(), false);
        // Inactive while its components are added, so nothing starts until a test activates it.
        flash->SetActive(false);
        mesh = flash->AddComponent<engine::MeshRenderer>();
        mesh->SetEnabled(false);
        blink = flash->AddComponent<game::Blink_MGMuzzle>();
        blink->posOffset = 0.1f;
    }

    engine::GameObject* muzzle = nullptr;
    engine::GameObject* flash = nullptr;
    engine::MeshRenderer* mesh = nullptr;
    game::Blink_MGMuzzle* blink = nullptr;
};

TEST_F(Blink_MGMuzzleTest, ShowsThenTogglesAndJittersEveryTwentiethOfASecond) {
    flash->SetActive(true);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(flash->transform()->localPosition(), engine::Vector3(0, 0, 0));
    // Sideways at the low end, upward in the middle, forward at the high end.
    engine::Random::SetScript({0.0, 0.5, 1.0});
    Frame(0.04);
    EXPECT_TRUE(mesh->enabled());
    // Total time is now 0.06 s, past the first 0.05 s mark, so one toggle and one jitter happen.
    Frame(0.02);
    EXPECT_FALSE(mesh->enabled());
    const engine::Vector3 local = flash->transform()->localPosition();
    EXPECT_FLOAT_EQ(local.x, -0.1f);
    EXPECT_FLOAT_EQ(local.y, 0.0f);
    // Forward has a base of 0.5 to which the jitter of up to 0.1 is added; the top draw gives 0.6.
    EXPECT_FLOAT_EQ(local.z, 0.6f);
    // The three scripted draws are spent, so the second position is checked by range only.
    Frame(0.05);
    EXPECT_TRUE(mesh->enabled());
    const engine::Vector3 next = flash->transform()->localPosition();
    EXPECT_LE(std::abs(next.x), 0.1f);
    EXPECT_LE(std::abs(next.y), 0.1f);
    EXPECT_NEAR(next.z, 0.5f, 0.1f);
}

TEST_F(Blink_MGMuzzleTest, StopsWhenDisabledAndShowsAgainWhenEnabled) {
    flash->SetActive(true);
    Frame(0.06);
    ASSERT_FALSE(mesh->enabled());
    blink->SetEnabled(false);
    const engine::Vector3 held = flash->transform()->localPosition();
    // Long enough for ten toggles if the blinking were still running.
    engine::Engine::Advance(0.5);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_EQ(flash->transform()->localPosition(), held);
    blink->SetEnabled(true);
    EXPECT_TRUE(mesh->enabled());
    Frame(0.06);
    EXPECT_FALSE(mesh->enabled());
}

}  // namespace
