#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"
#include "platform/runtime/Time.h"

using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::SphereCollider;
using engine::Vector3;
using enginetest::Calls;
using enginetest::Record;

namespace {

// Records "<object>.OnTriggerEnter(<other object>)".
class TouchProbe : public engine::Behaviour {
    ENGINE_COMPONENT(TouchProbe)
  public:
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Record(std::string(gameObject()->name()) + ".OnTriggerEnter(" +
               std::string(other.gameObject()->name()) + ")");
        if (onEnter) {
            onEnter(other);
        }
    }
};

class TriggerContacts : public enginetest::PhysicsFixture {
  protected:
    static constexpr double kStep = 0.015;

    // A trigger sphere with a probe; the frame loop is stepped one fixed step
    // per frame.
    static SphereCollider* Trigger(const std::string& name, const Vector3& position,
                                   int layer = 0) {
        SphereCollider* trigger = Sphere(name, position, 0.5f, layer);
        trigger->isTrigger = true;
        trigger->gameObject()->AddComponent<TouchProbe>();
        return trigger;
    }
    static void Step() { Frame(kStep); }
};

TEST_F(TriggerContacts, EnterOncePerOverlapAndAgainAfterSeparating) {
    SphereCollider* shot = Trigger("Shot", {-3, 0, 0});
    Box("Creep", {0, 0, 0});
    std::vector<float> path = {-2, -0.9f, -0.5f, 0, 3, -0.8f};
    std::vector<int> entersAfter;
    for (float x : path) {
        shot->transform()->SetPosition({x, 0, 0});
        Step();
        entersAfter.push_back(static_cast<int>(Calls().size()));
    }
    // Touching from -0.9 (sphere 0.5 against the box's face at -0.5); apart at
    // 3; touching again at -0.8.
    EXPECT_EQ(entersAfter, (std::vector<int>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Shot.OnTriggerEnter(Creep)",
                                                 "Shot.OnTriggerEnter(Creep)"}));
}

TEST_F(TriggerContacts, OnlyTheTriggersObjectHearsAndEveryBehaviourOnIt) {
    SphereCollider* shot = Trigger("Shot", {0, 0, 0});
    shot->gameObject()->AddComponent<TouchProbe>();
    SphereCollider* creep = Sphere("Creep", {0.5f, 0, 0}, 0.5f);
    creep->gameObject()->AddComponent<TouchProbe>();
    Sphere("Bystander", {10, 0, 0});  // two solid colliders never report
    Sphere("Neighbour", {10.5f, 0, 0});
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Shot.OnTriggerEnter(Creep)",
                                                 "Shot.OnTriggerEnter(Creep)"}));
}

TEST_F(TriggerContacts, IgnoredLayerPairsMakeNoContact) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(28, 28));
    Physics::IgnoreLayerCollision(28, 28);
    Physics::IgnoreLayerCollision(28, 30);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(30, 28));
    Trigger("ShotA", {0, 0, 0}, 28);
    Trigger("ShotB", {0.3f, 0, 0}, 28);
    Sphere("Flyer", {-0.4f, 0, 0}, 0.5f, 30);
    Sphere("Walker", {0, 0.4f, 0}, 0.5f, 31);
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShotA.OnTriggerEnter(Walker)",
                                                 "ShotB.OnTriggerEnter(Walker)"}));
    // Switched on again, the pairs that touch now are new contacts.
    Physics::IgnoreLayerCollision(28, 28, false);
    Calls().clear();
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShotA.OnTriggerEnter(ShotB)",
                                                 "ShotB.OnTriggerEnter(ShotA)"}));
}

TEST_F(TriggerContacts, ContactsFollowActivationAndSurviveWhatCallbacksDo) {
    SphereCollider* shot = Trigger("Shot", {0, 0, 0});
    SphereCollider* first = Sphere("First", {0.6f, 0, 0});
    Sphere("Second", {-0.6f, 0, 0});
    // The first contact throws and destroys the second collider's object: the
    // exception is contained and the destroyed object is not reported.
    shot->GetComponent<TouchProbe>()->onEnter = [](Collider& other) {
        if (other.gameObject()->name() == "First") {
            engine::Destroy(GameObject::Find("Second"));
            throw std::runtime_error("hit handling failed");
        }
    };
    Quiet();
    Step();
    EXPECT_EQ(Calls(), std::vector<std::string>{"Shot.OnTriggerEnter(First)"});
    // Out of the world and back is a new overlap.
    shot->GetComponent<TouchProbe>()->onEnter = nullptr;
    Calls().clear();
    first->gameObject()->SetActive(false);
    Step();
    first->gameObject()->SetActive(true);
    Step();
    Step();
    EXPECT_EQ(Calls(), std::vector<std::string>{"Shot.OnTriggerEnter(First)"});
    // No fixed step at time scale 0, so no contacts either.
    Calls().clear();
    engine::Time::SetTimeScale(0);
    first->transform()->SetPosition({5, 0, 0});
    Step();
    first->transform()->SetPosition({0.6f, 0, 0});
    Step();
    EXPECT_TRUE(Calls().empty());
}

ENGINE_REGISTER_COMPONENT(TouchProbe)

}  // namespace
