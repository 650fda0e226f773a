#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

// The collision world brings only the colliders whose pose changed up to date
// before a query. These are the ways a changed pose could be missed.

using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Transform;
using engine::Vector3;

namespace {

class ColliderSync : public enginetest::PhysicsFixture {
  protected:
    // The names of the colliders touching a small ball at the point.
    static std::vector<std::string> At(const Vector3& point) {
        std::vector<std::string> names;
        for (engine::Collider* collider : Physics::OverlapSphere(point, 0.05f)) {
            names.push_back(NameOf(collider));
        }
        return names;
    }
    static std::vector<std::string> Only(const std::string& name) { return {name}; }
    static std::vector<std::string> None() { return {}; }
};

struct MoveCase {
    const char* name;
    // Moves `root` (at the origin, queried once, holding "Child" at x = 1) or
    // what is around it; the child's centre must end up at `where`.
    std::function<void(Transform& root)> move;
    Vector3 where;
};

TEST_F(ColliderSync, CollidersBelowAMovedTransformAreFoundAtTheirNewPlace) {
    const std::vector<MoveCase> cases = {
        {"the parent moves",
         [](Transform& root) {
             root.SetPosition({10, 0, 0});
         },
         {11, 0, 0}},
        {"the child moves, then the parent before any query",
         [](Transform& root) {
             root.Find("Child")->SetLocalPosition({2, 0, 0});
             root.SetPosition({10, 0, 0});
         },
         {12, 0, 0}},
        {"the child is read between two moves of the parent",
         [](Transform& root) {
             root.SetPosition({5, 0, 0});
             EXPECT_EQ(root.Find("Child")->position(), Vector3(6, 0, 0));
             root.SetPosition({10, 0, 0});
         },
         {11, 0, 0}},
        {"the parent turns",
         [](Transform& root) { root.SetRotation(Quaternion::Euler(0, 90, 0)); },
         {0, 0, -1}},
        {"the parent grows",
         [](Transform& root) {
             root.SetLocalScale({3, 3, 3});
         },
         {3, 0, 0}},
        {"a grandparent without a collider moves",
         [](Transform& root) {
             GameObject* top = GameObject::Create("Top");
             root.SetParent(top->transform());
             ASSERT_EQ(At({1, 0, 0}), Only("Child"));
             top->transform()->SetPosition({0, 0, 10});
         },
         {1, 0, 10}},
        {"the child moves to a parent that has moved",
         [](Transform& root) {
             GameObject* other = GameObject::Create("Other");
             other->transform()->SetPosition({0, 7, 0});
             ASSERT_EQ(At({1, 0, 0}), Only("Child"));
             root.Find("Child")->SetParent(other->transform(), false);
         },
         {1, 7, 0}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameObject* root = GameObject::Create("Root");
        SphereCollider* child = Sphere("Child", {1, 0, 0}, 0.5f);
        child->transform()->SetParent(root->transform());
        ASSERT_EQ(At({1, 0, 0}), Only("Child"));
        c.move(*root->transform());
        EXPECT_EQ(At(c.where), Only("Child"));
        EXPECT_EQ(At({1, 0, 0}), None());
    }
}

TEST_F(ColliderSync, AColliderReEnabledAfterMovingWhileOffIsAtItsNewPlace) {
    SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    GameObject* holder = GameObject::Create("Holder");
    ball->transform()->SetParent(holder->transform());
    ASSERT_EQ(At({0, 0, 0}), Only("Ball"));

    ball->gameObject()->SetActive(false);
    ball->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(At({5, 0, 0}), None());
    ball->gameObject()->SetActive(true);
    EXPECT_EQ(At({5, 0, 0}), Only("Ball"));

    ball->SetEnabled(false);
    ball->transform()->SetPosition({10, 0, 0});
    ball->SetEnabled(true);
    EXPECT_EQ(At({10, 0, 0}), Only("Ball"));

    // The parent switched off and moved, the ball's own transform untouched.
    holder->SetActive(false);
    holder->transform()->SetPosition({0, 0, 20});
    holder->SetActive(true);
    EXPECT_EQ(At({10, 0, 20}), Only("Ball"));
    EXPECT_EQ(At({10, 0, 0}), None());
}

TEST_F(ColliderSync, AColliderMovedThenDestroyedBeforeTheQueryLeavesTheOthersRight) {
    SphereCollider* first = Sphere("First", {0, 0, 0}, 0.5f);
    Sphere("Middle", {0, 0, 5}, 0.5f);
    SphereCollider* last = Sphere("Last", {0, 0, 10}, 0.5f);
    ASSERT_EQ(At({0, 0, 10}), Only("Last"));

    // The last collider to enter takes the freed place of the first: its move
    // must still be seen.
    first->transform()->SetPosition({3, 0, 0});
    last->transform()->SetPosition({3, 0, 10});
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(At({3, 0, 0}), None());
    EXPECT_EQ(At({3, 0, 10}), Only("Last"));
    EXPECT_EQ(At({0, 0, 5}), Only("Middle"));

    // In its new place it still hears of its moves.
    last->transform()->SetPosition({6, 0, 10});
    EXPECT_EQ(At({6, 0, 10}), Only("Last"));
    EXPECT_EQ(At({3, 0, 10}), None());

    // Destroyed at the end of the frame, gone for queries at once.
    last->transform()->SetPosition({9, 0, 10});
    engine::Destroy(last->gameObject());
    EXPECT_EQ(At({9, 0, 10}), None());
    Frame();
    EXPECT_EQ(At({9, 0, 10}), None());

    // A moved parent destroyed with its collider child.
    GameObject* parent = GameObject::Create("Parent");
    SphereCollider* child = Sphere("Child", {0, 0, 30}, 0.5f);
    child->transform()->SetParent(parent->transform());
    ASSERT_EQ(At({0, 0, 30}), Only("Child"));
    parent->transform()->SetPosition({0, 5, 0});
    engine::DestroyImmediate(parent);
    EXPECT_EQ(At({0, 5, 30}), None());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, Physics::Infinity).size(), 1u);
}

TEST_F(ColliderSync, EveryQueryRightAfterAMoveSeesTheNewPlace) {
    SphereCollider* target = Sphere("Target", {0, 0, 10}, 1);
    Sphere("Still", {0, 0, 40}, 1);
    RaycastHit hit;
    // Moves and queries alternate, with no frame or physics step between.
    for (int step = 0; step < 5; ++step) {
        float z = 10.0f + 5.0f * static_cast<float>(step);
        target->transform()->SetPosition({0, 0, z});
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
        EXPECT_EQ(NameOf(hit.collider), "Target");
        EXPECT_NEAR(hit.distance, z - 1, 1e-4f);
        ASSERT_TRUE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.5f, hit));
        EXPECT_NEAR(hit.distance, z - 1.5f, 1e-3f);
        EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, z}));
        EXPECT_EQ(At({0, 0, z}), Only("Target"));
    }
    // Moved well aside: rays pass it and meet the one behind.
    target->transform()->SetPosition({30, 0, 10});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(NameOf(hit.collider), "Still");
}

TEST_F(ColliderSync, CollidersLeftOutByAResetCanStillMoveAndEnterAgain) {
    SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    ASSERT_EQ(At({0, 0, 0}), Only("Ball"));
    Physics::Reset();
    ball->transform()->SetPosition({4, 0, 0});
    EXPECT_EQ(At({4, 0, 0}), None());
    ball->SetEnabled(false);
    ball->SetEnabled(true);
    EXPECT_EQ(At({4, 0, 0}), Only("Ball"));
    ball->transform()->SetPosition({8, 0, 0});
    EXPECT_EQ(At({8, 0, 0}), Only("Ball"));
}

}  // namespace
