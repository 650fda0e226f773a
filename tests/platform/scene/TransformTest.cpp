/*
 * Checks how transforms combine position, rotation and scale through a chain of parents, and how
 * parenting, searching and sibling order behave. The fixture builds small hierarchies by name, and
 * the tests read poses back in world and local terms, so that a mistake in one conversion shows up
 * against the other. Many expected vectors are worked out from a parent yawed by 90 degrees, where
 * swapped axes or a wrong sign change the result. Vectors and rotations are compared with a
 * tolerance, while pointers, names and indices must match exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/math/MathTestUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Space;
using engine::Transform;
using engine::Vector3;
using enginetest::CountCalls;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

class Hierarchy : public enginetest::EngineFixture {
  protected:
    // Parents with false, so the new object keeps its local values and lands in the parent's
    // frame: under TurnedParent it starts at (10, 0, 0), already turned and scaled.
    static Transform* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        if (parent != nullptr) {
            object->transform()->SetParent(parent, false);
        }
        return object->transform();
    }

    // At (10, 0, 0), turned 90 degrees to the right, twice the size: its +Z
    // axis points along world +X and its +X along world -Z.
    static Transform* TurnedParent(Vector3 scale = {2, 2, 2}) {
        Transform* parent = Make("Parent");
        parent->SetPosition({10, 0, 0});
        parent->SetRotation(Quaternion::Euler(0, 90, 0));
        parent->SetLocalScale(scale);
        return parent;
    }
};

TEST_F(Hierarchy, SetParentKeepsTheWorldPoseUnlessToldOtherwise) {
    Transform* parent = TurnedParent();
    Transform* child = Make("Child");
    child->SetPosition({1, 2, 3});
    child->SetRotation(Quaternion::Euler(0, 30, 0));

    // The default keeps the world pose, so the local values are recomputed. The offset from the
    // parent is (1, 2, 3) - (10, 0, 0) = (-9, 2, 3); turned back by 90 degrees it is (-3, 2, -9),
    // and divided by the scale of 2 it is (-1.5, 1, -4.5). The local scale becomes 0.5, since 0.5
    // * 2 = 1.
    child->SetParent(parent);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(Near(child->position(), {1, 2, 3}, 1e-4f));
    EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(Near(child->lossyScale(), Vector3::one()));
    EXPECT_TRUE(Near(child->localPosition(), {-1.5f, 1, -4.5f}, 1e-4f));
    EXPECT_TRUE(Near(child->localScale(), {0.5f, 0.5f, 0.5f}));

    // Keeping the local values moves the object with its new parent.
    Transform* other = Make("Other");
    other->SetPosition({0, 5, 0});
    child->SetParent(other, false);
    EXPECT_TRUE(Near(child->localPosition(), {-1.5f, 1, -4.5f}, 1e-4f));
    EXPECT_TRUE(Near(child->position(), {-1.5f, 6, -4.5f}, 1e-4f));

    // A null parent makes the object a root again at the same world position. It joins the end of
    // the scene's root list and leaves the old parent's children.
    child->SetParent(nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(Near(child->position(), {-1.5f, 6, -4.5f}, 1e-4f));
    EXPECT_EQ(scene_->roots().back(), child->gameObject());
    EXPECT_EQ(other->childCount(), 0);
}

TEST_F(Hierarchy, SetParentMovesActivationAndRefusesCycles) {
    Transform* hidden = Make("Hidden");
    hidden->gameObject()->SetActive(false);
    Transform* child = Make("Child");
    child->gameObject()->AddComponent<enginetest::Probe>();
    // The child goes inactive only because an ancestor is. Its probe was enabled once when it was
    // added, so coming back out brings the OnEnable count to 2.
    child->SetParent(hidden);
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_EQ(CountCalls("Child.OnDisable"), 1);
    child->SetParent(nullptr);
    EXPECT_TRUE(child->gameObject()->activeInHierarchy());
    EXPECT_EQ(CountCalls("Child.OnEnable"), 2);

    Quiet();
    LogCapture log;
    // Child now stands above Grandchild, so making Grandchild its parent would close a loop. The
    // call logs an error and leaves both links as they were.
    Transform* grandchild = Make("Grandchild", child);
    child->SetParent(grandchild);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "its own ancestor"));
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(grandchild->parent(), child);
}

TEST_F(Hierarchy, FindWalksPathsAndFindDeepSearchesTheSubtree) {
    Transform* root = Make("Root");
    // Two objects are named B, one under A and one under C. A comes first, which decides the one
    // that FindDeep returns for the bare name.
    Transform* a = Make("A", root);
    Transform* ab = Make("B", a);
    Transform* c = Make("C", root);
    Transform* cb = Make("B", c);
    Transform* deep = Make("Deep", cb);
    c->gameObject()->SetActive(false);

    EXPECT_EQ(root->Find("A/B"), ab);
    EXPECT_EQ(root->Find("C/B/Deep"), deep) << "a transform's own search sees inactive objects";
    EXPECT_EQ(root->Find("A/Missing"), nullptr);
    EXPECT_EQ(root->Find("B"), nullptr) << "paths start at the children";
    EXPECT_EQ(root->FindDeep("B"), ab);
    EXPECT_EQ(root->FindDeep("Deep"), deep);
    // FindDeep counts the transform it starts from, whereas Find starts one level below.
    EXPECT_EQ(root->FindDeep("Root"), root);
    EXPECT_EQ(root->FindDeep("Nobody"), nullptr);

    // The scene-wide search takes active objects only.
    EXPECT_EQ(GameObject::Find("Root/A/B"), ab->gameObject());
    // Switching C off hides everything beneath it from this search, although B and Deep were not
    // switched off themselves.
    EXPECT_EQ(GameObject::Find("Root/C/B"), nullptr);
    EXPECT_EQ(GameObject::Find("Deep"), nullptr);
    EXPECT_EQ(GameObject::Find("B"), ab->gameObject());
    c->gameObject()->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/C/B/Deep"), deep->gameObject());
}

TEST_F(Hierarchy, ChildrenKeepTheirSiblingOrder) {
    Transform* root = Make("Root");
    Transform* first = Make("First", root);
    Transform* second = Make("Second", root);
    Transform* third = Make("Third", root);
    auto order = [root] {
        std::string names;
        for (Transform* child : root->children()) {
            names += std::string(child->gameObject()->name()) + " ";
        }
        return names;
    };
    EXPECT_EQ(order(), "First Second Third ");
    third->SetAsFirstSibling();
    EXPECT_EQ(order(), "Third First Second ");
    // This restores First, Second, Third; moving First to index 1 then pushes Second to the front.
    third->SetAsLastSibling();
    first->SetSiblingIndex(1);
    EXPECT_EQ(order(), "Second First Third ");
    EXPECT_EQ(first->GetSiblingIndex(), 1);
    EXPECT_EQ(root->GetChild(2), third);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(second->root(), root);
    EXPECT_TRUE(second->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(second));
    // Make creates each child as a root before parenting it, and all three have left the root list
    // since, so Root holds index 0 and Later gets 1.
    EXPECT_EQ(Make("Later")->GetSiblingIndex(), 1) << "roots are ordered as in the scene";
}

TEST_F(Hierarchy, PointsDirectionsAndVectorsThroughATurnedScaledParent) {
    Transform* parent = TurnedParent();
    Transform* child = Make("Child", parent);
    // Scale comes first, then the turn, then the move: (1, 0, 0) becomes (2, 0, 0), then (0, 0,
    // -2), then (10, 0, -2).
    child->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(child->position(), {10, 0, -2}, 1e-4f));
    EXPECT_TRUE(Near(child->forward(), Vector3::right()));

    // A point takes the parent's scale, turn and position, a vector only scale and turn, a
    // direction the turn alone. So (0, 0, 1) becomes (12, 0, 0), (2, 0, 0) or (1, 0, 0).
    EXPECT_TRUE(Near(parent->TransformPoint({0, 0, 1}), {12, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(Near(parent->TransformDirection(Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(Near(parent->InverseTransformDirection(Vector3::right()), Vector3::forward()));
    EXPECT_TRUE(Near(parent->TransformVector(Vector3::forward()), {2, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(parent->InverseTransformVector({2, 0, 0}), Vector3::forward(), 1e-5f));

    // Moving the parent moves the child with it.
    parent->SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->position(), {0, 0, -2}, 1e-4f));

    // Round trips hold under an uneven scale too.
    Transform* stretched = TurnedParent({2, 1, 3});
    Transform* inner = Make("Inner", stretched);
    // A turned child beneath an uneven scale gives a skewed mapping, which no single position,
    // rotation and scale can describe. An inverse built from such combined values would not bring
    // the points back.
    inner->SetLocalRotation(Quaternion::Euler(20, -35, 10));
    inner->SetLocalPosition({0.5f, -1, 2});
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 7), Vector3(0, -3, -1)}) {
        SCOPED_TRACE(p.ToString());
        EXPECT_TRUE(Near(inner->InverseTransformPoint(inner->TransformPoint(p)), p, 1e-4f));
        // For p = (1, 2, 3) the scale gives (2, 2, 9), the turn (9, 2, -2) and the move (19, 2,
        // -2).
        EXPECT_TRUE(Near(
            stretched->TransformPoint(p),
            Vector3(10, 0, 0) + Quaternion::Euler(0, 90, 0) * Vector3::Scale(p, Vector3(2, 1, 3)),
            1e-4f));
    }
}

TEST_F(Hierarchy, TranslateAndRotateInTheObjectsOwnOrTheWorldsAxes) {
    Transform* mover = Make("Mover");
    mover->SetRotation(Quaternion::Euler(0, 90, 0));
    mover->Translate(Vector3::forward());
    EXPECT_TRUE(Near(mover->position(), {1, 0, 0}));
    mover->Translate(Vector3::forward(), Space::World);
    EXPECT_TRUE(Near(mover->position(), {1, 0, 1}));
    Transform* frame = Make("Frame");
    frame->SetRotation(Quaternion::Euler(0, -90, 0));
    // Frame is yawed by -90 degrees, so its forward is world -X and takes x from 1 back to 0.
    mover->Translate(Vector3::forward(), frame);
    EXPECT_TRUE(Near(mover->position(), {0, 0, 1}));

    // Pitched down, then turned about its own up axis or the world's.
    Transform* self = Make("Self");
    self->SetRotation(Quaternion::Euler(90, 0, 0));
    // The pitch leaves local up along world +Z and forward straight down. A turn about the
    // object's own up swings forward round to +X, whereas a turn about the world's up leaves a
    // downward forward where it is.
    self->Rotate({0, 90, 0}, Space::Self);
    EXPECT_TRUE(Near(self->forward(), Vector3::right(), 1e-5f));
    Transform* world = Make("World");
    world->SetRotation(Quaternion::Euler(90, 0, 0));
    world->Rotate({0, 90, 0}, Space::World);
    EXPECT_TRUE(Near(world->forward(), Vector3::down(), 1e-5f));
    // The world turn carried local up from +Z to +X. Turning about that same axis cannot move it,
    // so up still reads as right.
    world->Rotate(Vector3::up(), -90, Space::Self);
    EXPECT_TRUE(Near(world->up(), Vector3::right(), 1e-5f));

    // In a turned parent, the child's own axes are the parent's turned ones.
    Transform* child = Make("Child", TurnedParent(Vector3::one()));
    child->Translate(Vector3::forward());
    EXPECT_TRUE(Near(child->position(), {11, 0, 0}, 1e-5f));
}

TEST_F(Hierarchy, LookAtPointsTheForwardAxisAtTheTarget) {
    Transform* looker = Make("Looker");
    looker->SetPosition({1, 0, 1});
    looker->LookAt(Vector3(11, 0, 11));
    EXPECT_TRUE(Near(looker->forward(), Vector3(1, 0, 1).normalized(), 1e-5f));
    EXPECT_TRUE(Near(looker->up(), Vector3::up(), 1e-5f));

    Transform* target = Make("Target");
    target->SetPosition({1, 10, 1});
    Transform* child = Make("Child", TurnedParent());
    child->SetPosition({1, 0, 1});
    // The target is straight above, so world up is parallel to the view and cannot settle the
    // roll; another up direction is passed for that.
    child->LookAt(*target, Vector3::forward());
    EXPECT_TRUE(Near(child->forward(), Vector3::up(), 1e-5f));
    EXPECT_TRUE(Near(child->position(), {1, 0, 1}, 1e-4f));

    const Quaternion before = looker->rotation();
    // The direction to itself has zero length and cannot be normalised, so the rotation must stay
    // as it was.
    looker->LookAt(looker->position());
    EXPECT_TRUE(SameRotation(looker->rotation(), before)) << "looking at itself changes nothing";
}

}  // namespace
