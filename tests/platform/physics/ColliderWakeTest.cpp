#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Casts a ray straight down when it wakes, as the battle's start-up does when
// it generates a platform's nodes, and records what it saw. It runs ahead of
// every ordinary behaviour, like the battle control.
class GroundLooker : public engine::Behaviour {
    ENGINE_COMPONENT(GroundLooker)
  public:
    static constexpr int executionOrder = -100;

    void Awake() override { Look("Awake"); }
    void OnEnable() override { Look("OnEnable"); }

  private:
    void Look(const char* callback) {
        engine::RaycastHit hit;
        const bool found = engine::Physics::Raycast(transform()->position(),
                                                    engine::Vector3(0, -1, 0), hit, 20.0f);
        enginetest::Record(std::string(gameObject()->name()) + "." + callback + ":" +
                           (found ? std::string(hit.gameObject()->name()) : "nothing"));
    }
};

ENGINE_REGISTER_COMPONENT(GroundLooker)

using ColliderWake = enginetest::EngineFixture;

// A collider is in the collision world as soon as its object is active, before
// any behaviour of the same activation wakes, whatever the order of objects or
// execution orders: a scene load, an activated subtree and a clone alike.
TEST_F(ColliderWake, BehavioursWakingWithAColliderAlreadySeeIt) {
    auto loaded = engine::SceneManager::LoadSceneNow("Collider Wake");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    EXPECT_EQ(enginetest::Calls(), (Lines{"Looker.Awake:Ground", "Looker.OnEnable:Ground"}));

    enginetest::Calls().clear();
    engine::GameObject* later = nullptr;
    for (engine::GameObject* root : loaded.value()->GetRootGameObjects()) {
        if (root->name() == "Later") {
            later = root;
        }
    }
    ASSERT_NE(later, nullptr);
    later->SetActive(true);
    EXPECT_EQ(enginetest::Calls(),
              (Lines{"LaterLooker.Awake:LaterGround", "LaterLooker.OnEnable:LaterGround"}));

    // The clone's looker stands 20 units from the original ground: it can
    // only see the clone's own.
    enginetest::Calls().clear();
    engine::Instantiate(*later, engine::Vector3(30, 0, 0), engine::Quaternion::identity());
    EXPECT_EQ(enginetest::Calls(),
              (Lines{"LaterLooker.Awake:LaterGround", "LaterLooker.OnEnable:LaterGround"}));
}

}  // namespace
