/*
 * The tests place colliders at known coordinates, put ray, line, sphere and overlap questions to
 * Physics, and compare the answers with distances worked out by hand. Result lists are turned into
 * lists of names, so one comparison checks members, order and count together. Most queries run
 * straight after the set-up with no frame stepped in between, so they rely on Physics reading the
 * scene as it stands at the call. Restart separates the scenes where one test needs several.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/host/Screen.h"
#include "platform/math/MathTestUtil.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/Camera.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::Quaternion;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
using mathtest::Near;

namespace {

class PhysicsQueries : public enginetest::PhysicsFixture {
  protected:
    // Keeps the order and any duplicates of the query's result, since the tests check both.
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (Collider* collider : colliders) {
            names.push_back(NameOf(collider));
        }
        return names;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits) {
            names.push_back(NameOf(hit.collider));
        }
        return names;
    }
};

// One row of the table below: a scene, a ray into it, and the hit expected from that ray.
struct ShapeCase {
    const char* name;
    // Held as a function so that the scene is built in its own turn, after Restart, and not while
    // the table is being filled.
    std::function<void()> build;
    Ray ray;
    float distance;
    Vector3 point;
    Vector3 normal;
};

TEST_F(PhysicsQueries, RaycastReportsTheExactHitOfEachShape) {
    // Distance from the centre of a 2 by 2 square to its corner, which is how far the turned box
    // reaches along z.
    const float diagonal = std::sqrt(2.0f);
    std::vector<ShapeCase> cases = {
        {"sphere",
         [] {
             Sphere("Target", {0, 0, 10}, 1);
         },
         Ray({0, 0, 0}, {0, 0, 1}),
         9,
         {0, 0, 9},
         {0, 0, -1}},
        {"box turned 45 degrees",
         [] {
             // The turned box has its nearest edge at z = 10 - 1.414 on the axis. Its faces slope
             // at 45 degrees, so the ray at x = 0.3 meets the face 0.3 later, at about 8.886, and
             // the normal leans equally towards +x and -z.
             Box("Target", {0, 0, 10}, {2, 2, 2})
                 ->transform()
                 ->SetRotation(Quaternion::Euler(0, 45, 0));
         },
         Ray({0.3f, 0, 0}, {0, 0, 1}),
         10.3f - diagonal,
         {0.3f, 0, 10.3f - diagonal},
         {diagonal / 2, 0, -diagonal / 2}},
        {"capsule side",
         [] {
             // Direction 0 lays the capsule along x, so a ray along z meets its round side at 10 -
             // 0.5.
             Capsule("Target", {0, 0, 10}, 0.5f, 4, 0);
         },
         Ray({0, 0, 0}, {0, 0, 1}),
         9.5f,
         {0, 0, 9.5f},
         {0, 0, -1}},
        {"capsule cap",
         [] {
             // The same capsule seen end on: height 4 includes the caps, so the tip is at x = -2,
             // which is 8 from the ray's start at -10.
             Capsule("Target", {0, 0, 10}, 0.5f, 4, 0);
         },
         Ray({-10, 0, 10}, {1, 0, 0}),
         8,
         {-2, 0, 10},
         {-1, 0, 0}},
        {"ground mesh from above",
         [] {
             Ground("Target", {0, -1, 0});
         },
         Ray({1, 4, 2}, {0, -1, 0}),
         5,
         {1, -1, 2},
         {0, 1, 0}},
        {"ground mesh from below",
         [] {
             // The mesh is hit from its underside as well, and the normal is expected to turn
             // towards the ray, not to stay up.
             Ground("Target", {0, -1, 0});
         },
         Ray({1, -3, 2}, {0, 1, 0}),
         2,
         {1, -1, 2},
         {0, -1, 0}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh scene the turned box, which reaches z = 8.59, would still stand in front
        // of the capsule that expects a hit at 9.5.
        Restart();
        c.build();
        RaycastHit hit;
        // A miss has to end the test here, because the next lines read hit.collider.
        ASSERT_TRUE(Physics::Raycast(c.ray, hit));
        EXPECT_EQ(NameOf(hit.collider), "Target");
        EXPECT_EQ(hit.gameObject(), hit.collider->gameObject());
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_TRUE(Near(hit.point, c.point, 1e-4f));
        EXPECT_TRUE(Near(hit.normal, c.normal, 1e-4f));
        // Bounded just short of the surface, the same ray finds nothing.
        EXPECT_FALSE(Physics::Raycast(c.ray, hit, c.distance - 0.01f));
        EXPECT_TRUE(Physics::Raycast(c.ray, hit, c.distance + 0.01f));
    }
}

TEST_F(PhysicsQueries, RaycastMissesAndFindsFarCollidersWhenUnlimited) {
    Sphere("Beside", {3, 0, 10}, 1);
    Sphere("Far", {0, 0, 5000}, 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0}), hit));
    // The direction has length 2, yet the distance expected is 5000 - 1 in world units, so it must
    // not be counted in multiples of the direction passed in. Beside spans x from 2 to 4 and is
    // not on this path.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 2), hit));
    EXPECT_EQ(NameOf(hit.collider), "Far");
    // Floats near 5000 are about 0.0005 apart, so this tolerance is wider than the ones for close
    // targets.
    EXPECT_NEAR(hit.distance, 4999, 1e-2f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 1000));
}

TEST_F(PhysicsQueries, TheMaskAloneDecidesWhichLayersAreSeen) {
    Sphere("Near", {0, 0, 5}, 1, 28);
    Sphere("Tower", {0, 0, 10}, 1, 29);
    RaycastHit hit;
    // Near stands in front of Tower on the same ray. A collider outside the mask must be passed
    // through, not stop the ray.
    ASSERT_TRUE(
        Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::Infinity, LayerMask::Of({29})));
    EXPECT_EQ(NameOf(hit.collider), "Tower");
    EXPECT_FALSE(
        Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::Infinity, LayerMask::Of({27})));
    // The sphere reaches both colliders, so only the mask can remove Tower from the list.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 7.5f}, 10, LayerMask::AllExcept({29}))),
              std::vector<std::string>{"Near"});
    // The probe lies wholly inside Tower, so the empty mask is the only reason to find nothing.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 10}, 0.5f, LayerMask::Nothing()));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, LayerMask::Of({30, 31})));
    EXPECT_FALSE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.2f, hit, Physics::Infinity,
                                     LayerMask::Of({30})));
    // Ignoring contacts between layers leaves queries alone.
    Physics::IgnoreLayerCollision(28, 29);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5}, 0.5f, LayerMask::Of({28})));
}

TEST_F(PhysicsQueries, OnlyActiveEnabledLiveCollidersAreInTheWorld) {
    SphereCollider* front = Sphere("Front", {0, 0, 5}, 1);
    Sphere("Back", {0, 0, 10}, 1);
    GameObject* parent = GameObject::Create("Parent");
    front->transform()->SetParent(parent->transform());
    // Asks the world afresh at each call. Back is behind Front on the same ray, so the answer
    // "Back" means that Front has dropped out.
    auto firstHit = [] {
        RaycastHit hit;
        return Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit) ? NameOf(hit.collider)
                                                                : std::string("none");
    };
    EXPECT_EQ(firstHit(), "Front");
    // Switching off the parent must take the child's collider out too, though the child itself is
    // not touched.
    parent->SetActive(false);
    EXPECT_EQ(firstHit(), "Back");
    parent->SetActive(true);
    EXPECT_EQ(firstHit(), "Front");
    front->SetEnabled(false);
    EXPECT_EQ(firstHit(), "Back");
    front->SetEnabled(true);
    EXPECT_EQ(firstHit(), "Front");
    // Destroyed objects read as gone at once, before the end of the frame.
    engine::Destroy(front->gameObject());
    EXPECT_EQ(firstHit(), "Back");
    // The answer must be the same while the destruction is pending and after a frame has run.
    Frame();
    EXPECT_EQ(firstHit(), "Back");
    // An unlimited overlap shows that Front is gone from the whole world and not merely off the
    // ray.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, Physics::Infinity)),
              std::vector<std::string>{"Back"});
}

TEST_F(PhysicsQueries, ClonesEnterTheWorldOnTheirOwn) {
    SphereCollider* original = Sphere("Creep", {0, 0, 5}, 1);
    GameObject* clone =
        engine::Instantiate(*original->gameObject(), Vector3(0, 0, 10), Quaternion::identity());
    // The results are compared by name, so the clone needs one that differs from the original's.
    clone->SetName("Clone");
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))),
              (std::vector<std::string>{"Creep", "Clone"}));
    // The clone must stay hittable without its original, so its collider cannot depend on the
    // original's.
    engine::DestroyImmediate(original->gameObject());
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))),
              std::vector<std::string>{"Clone"});
}

TEST_F(PhysicsQueries, TriggersAreHitByQueries) {
    SphereCollider* trigger = Sphere("Trigger", {0, 0, 5}, 1);
    trigger->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, trigger);
    // The trigger ends at z = 6 and the probe reaches down to 5.9, so they overlap by 0.1.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 6.2f}, 0.3f));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}));
}

TEST_F(PhysicsQueries, RaysIgnoreCollidersHoldingTheirOrigin) {
    // This sphere and the next two shapes all contain the ray's start, one for each kind of solid
    // shape.
    Sphere("Own", {0, 0, 0}, 1);
    Box("OwnBox", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Direction 2 lays this capsule along z with tips at -1.5 and 1.5. Seen from z = -5 the
    // surfaces therefore come at 3.5 for the capsule, 4 for the sphere, 4.75 for the box and 14
    // for Target, which is the order expected at the end.
    Capsule("OwnCapsule", {0, 0, 0}, 0.4f, 3, 2);
    Sphere("Target", {0, 0, 10}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(NameOf(hit.collider), "Target");
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))),
              std::vector<std::string>{"Target"});
    // A line starting inside the target itself crosses nothing.
    EXPECT_FALSE(Physics::Linecast({0, 0, 10}, {0, 0, 20}));
    // From outside, the same colliders are hit again.
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}))),
              (std::vector<std::string>{"OwnCapsule", "Own", "OwnBox", "Target"}));
}

TEST_F(PhysicsQueries, QueriesSeeChangesMadeThisFrame) {
    BoxCollider* platform = Box("Platform", {0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit));
    // The default box is one unit high, so its top is at y = 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    // Re-scaled, re-layered and moved, then queried in the same call.
    platform->transform()->SetLocalScale({4, 2, 4});
    platform->gameObject()->SetLayer(27);
    // This ray hits only if all the changes count: x = 1.5 is outside the old half-width of 0.5
    // but inside the new one of 2, and the mask asks for the new layer. The doubled height puts
    // the top at y = 1, so the distance is 4.
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f, 5, 0}, {0, -1, 0}), hit, Physics::Infinity,
                                 LayerMask::Of({27})));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    platform->transform()->SetPosition({0, -1, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f, 5, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
    // A parent's move moves the child's collider.
    GameObject* holder = GameObject::Create("Holder");
    // Holder is still at the origin when it takes the platform, so the attachment moves nothing.
    // Its later move by 2 then lifts the top from y = 0 to 2.
    platform->transform()->SetParent(holder->transform());
    holder->transform()->SetPosition({0, 2, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f, 5, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 3, 1e-5f);
    // A collider added and sized in one go is queried with its size.
    SphereCollider* added = Sphere("Added", {20, 0, 0}, 2);
    // The probe at y = 1.9 is inside radius 2 but far outside a default sphere of 0.5.
    EXPECT_TRUE(Physics::CheckSphere({20, 1.9f, 0}, 0.01f));
    // Both changes are needed for the last check: the top is then at 3.5, while the new radius
    // alone gives 3 and the move alone 2.5, both short of the probe at 3.4.
    added->radius = 3;
    added->transform()->SetPosition({20, 0.5f, 0});
    EXPECT_TRUE(Physics::CheckSphere({20, 3.4f, 0}, 0.01f));
}

TEST_F(PhysicsQueries, ShapesFollowTheWorldScale) {
    SphereCollider* sphere = Sphere("Sphere", {0, 0, 0}, 0.5f);
    // The offset is scaled per axis, so y = 1 becomes 2, unlike the radius, which takes one factor
    // for all directions.
    sphere->center = {0, 1, 0};
    sphere->transform()->SetLocalScale({1, 2, 3});  // radius by the largest axis
    auto* box = Box("Box", {10, 0, 0}, {1, 1, 1});
    GameObject* parent = GameObject::Create("Scaled");
    parent->transform()->SetLocalScale({2, 2, 2});
    // False keeps the local position, which the parent's scale then doubles along with the size.
    // The box is 2 high, so its top is at y = 1 and the ray from y = 5 travels 4.
    box->transform()->SetParent(parent->transform(), false);  // world (20, 0, 0)
    auto* capsule = Capsule("Capsule", {-10, 0, 0}, 0.5f, 2, 1);
    // The capsule stands along y, so its height takes the y scale and its radius the larger of x
    // and z. The top is at y = 3, which is 7 below the ray that starts at 10.
    capsule->transform()->SetLocalScale({2, 3, 1});  // radius 1, height 6
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 2, -5}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);  // centre (0, 2, 0), radius 1.5
    ASSERT_TRUE(Physics::Raycast(Ray({20, 5, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(NameOf(hit.collider), "Box");
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray({-10, 10, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 7, 1e-4f);
    // The straight side ends at y = 3 - 1 = 2, the last height with the full radius of 1. The ray
    // meets it at x = -11, 4 from its start.
    ASSERT_TRUE(Physics::Raycast(Ray({-15, 2, 0}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST_F(PhysicsQueries, RaycastAllListsEachColliderOnceNearestFirst) {
    // Created out of order on purpose of the check: a list in creation order would read C, A, B.
    Sphere("C", {0, 0, 30}, 1);
    Sphere("A", {0, 0, 10}, 1);
    Box("B", {0, 0, 20}, {2, 2, 2});
    Sphere("Off", {5, 0, 20}, 1);
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"A", "B", "C"}));
    // Stops the test before hits[1] is read from a list that is too short.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1].distance, 19, 1e-4f);
    // The limit of 25 falls between the face of B at 19 and the near side of C at 29.
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 25)),
              (std::vector<std::string>{"A", "B"}));
}

TEST_F(PhysicsQueries, OverlapSphereFindsEveryColliderTouchingIt) {
    // Its nearest point is 1.9 from the origin, so it is inside radius 2 but outside 1.5.
    Sphere("Touching", {2.9f, 0, 0}, 1);
    Sphere("Apart", {3.6f, 0, 0}, 1.05f);       // 2.55 away
    // A test on bounds alone would count this box at radius 2, since its corner at x = 1.5, z =
    // 1.5 is inside the sphere's bounding cube. The true distance is 1.5 times the square root of
    // 2.
    Box("Corner", {2.5f, 0, 2.5f}, {2, 2, 2});  // nearest edge 2.12 away
    BoxCollider* turned = Box("Turned", {-3, 0, 0}, {1, 1, 1});
    turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));  // reaches x = -2.29
    Capsule("Standing", {0, 0, -2.9f}, 0.5f, 10, 1);                // 2.4 away
    Ground("Ground", {0, -2, 0});                                   // touches at exactly 2
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2)),
              (std::vector<std::string>{"Touching", "Ground"}));
    // The list follows the order of creation, not distance: Ground comes last although it is
    // nearer than Corner, Turned and Standing.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.5f)),
              (std::vector<std::string>{"Touching", "Corner", "Turned", "Standing", "Ground"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.5f)), std::vector<std::string>{});
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 2));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.5f));
}

TEST_F(PhysicsQueries, OverlapSphereCountsEachColliderAndUnlimitedRadiusTakesAll) {
    SphereCollider* unit = Sphere("Unit", {1, 0, 0}, 0.5f, 31);
    // A second collider on the same object, so that the result can show whether colliders or
    // objects are counted.
    unit->gameObject()->AddComponent<BoxCollider>();
    Sphere("FarAway", {9000, 0, 0}, 0.5f, 31);
    // Shares its position with FarAway, so only the layer can tell the two apart.
    Sphere("OtherLayer", {9000, 0, 0}, 0.5f, 30);
    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::Of({31}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0], found[1]);
    EXPECT_EQ(found[0]->gameObject(), found[1]->gameObject());
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, Physics::Infinity, LayerMask::Of({31}))),
              (std::vector<std::string>{"Unit", "Unit", "FarAway"}));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, Physics::Infinity, LayerMask::Of({30})));
}

TEST_F(PhysicsQueries, SphereCastFindsTheFirstContactAlongTheSweep) {
    Sphere("Own", {0, 0, 0}, 0.3f);  // the caster's own collider overlaps the start
    Sphere("Ball", {0, 0, 10}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.5f, hit));
    EXPECT_EQ(NameOf(hit.collider), "Ball");
    // The distance is how far the moving sphere's centre travels. Contact comes when the centres
    // are 1 + 0.5 apart, at z = 8.5, while the point touched is on the ball at z = 9.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    EXPECT_TRUE(Near(hit.point, {0, 0, 9}, 1e-4f));
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}, 1e-4f));
    EXPECT_FALSE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.5f, hit, 8.4f));
    // A sweep grazes where a ray of the same path would miss.
    EXPECT_FALSE(Physics::Raycast(Ray({1.3f, 0, 0}, {0, 0, 1}), hit));
    // An offset of 1.3 is less than the radii together, 1.5, so the sweep touches. The next line's
    // 1.6 is more, so it passes by.
    EXPECT_TRUE(Physics::SphereCast(Ray({1.3f, 0, 0}, {0, 0, 1}), 0.5f, hit));
    EXPECT_FALSE(Physics::SphereCast(Ray({1.6f, 0, 0}, {0, 0, 1}), 0.5f, hit));
}

TEST_F(PhysicsQueries, SphereCastMeetsBoxEdgesCapsulesAndGround) {
    Box("Box", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    // Passing the box's vertical edge at x = 1, z = 9: contact with the edge.
    ASSERT_TRUE(Physics::SphereCast(Ray({1.3f, 0, 0}, {0, 0, 1}), 0.5f, hit));
    // The centre passes 0.3 outside the edge and touches it at distance 0.5, so it is still 0.4
    // short of z = 9: the root of 0.25 - 0.09. The result is 8.6.
    EXPECT_NEAR(hit.distance, 9 - std::sqrt(0.25f - 0.09f), 1e-4f);
    EXPECT_TRUE(Near(hit.point, {1, 0, 9}, 1e-4f));
    EXPECT_FALSE(Physics::SphereCast(Ray({1.6f, 0, 0}, {0, 0, 1}), 0.5f, hit));
    // Face on.
    ASSERT_TRUE(Physics::SphereCast(Ray({0.5f, 0, 0}, {0, 0, 1}), 0.5f, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}, 1e-4f));

    // The box has to go, because its face at z = 9 would be met before the pole that takes its
    // place.
    Restart();
    Capsule("Pole", {0, 0, 10}, 0.5f, 4, 1);
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 1, 0}, {0, 0, 1}), 0.25f, hit));
    // The radii add up to 0.75, and y = 1 is on the pole's straight part, which ends at 1.5.
    EXPECT_NEAR(hit.distance, 9.25f, 1e-4f);
    EXPECT_TRUE(Near(hit.point, {0, 1, 9.5f}, 1e-4f));

    Restart();
    Ground("Ground", {0, 0, 0});
    ASSERT_TRUE(Physics::SphereCast(Ray({1, 5, 1}, {0, -1, 0}), 0.5f, hit));
    EXPECT_EQ(NameOf(hit.collider), "Ground");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(Near(hit.point, {1, 0, 1}, 1e-3f));
    // Starting on the ground, the sweep ignores it.
    EXPECT_FALSE(Physics::SphereCast(Ray({1, 0.2f, 1}, {0, -1, 0}), 0.5f, hit));
}

TEST_F(PhysicsQueries, LinecastTellsWhetherAnythingLiesBetweenTwoPoints) {
    // The wall is 0.5 thick, so its near face is at z = 4.75. The line ending at 4.7 stops just
    // short of it, and the one at x = 3 passes its half-width of 2.
    Box("Wall", {0, 0, 5}, {4, 4, 0.5f}, 26);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, hit));
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.7f}));
    EXPECT_FALSE(Physics::Linecast({3, 0, 0}, {3, 0, 10}));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, LayerMask::AllExcept({26})));
    // A line of no length has no direction, and must come back as a plain miss.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsQueries, ScreenPointRayPicksWhatTheCameraShows) {
    engine::Screen::SetSize(800, 600);
    GameObject* view = GameObject::Create("Main Camera");
    // Camera::main() finds the camera by this tag, and the calls below use its result without a
    // null check.
    view->SetTag("MainCamera");
    view->AddComponent<engine::Camera>();
    view->transform()->SetPosition({0, 10, -10});
    view->transform()->LookAt(Vector3(0, 0, 0));
    Box("Tower", {0, 0, 0}, {1, 1, 1}, 29);
    // Shares the layer of Tower, so the pick depends on the ray's aim and not on the mask.
    Box("Aside", {6, 0, 0}, {1, 1, 1}, 29);
    RaycastHit hit;
    // The middle of an 800 by 600 screen looks along the view axis, which LookAt has aimed at the
    // origin, where Tower stands.
    Ray ray = engine::Camera::main()->ScreenPointToRay({400, 300, 0});
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, LayerMask::Of({29})));
    EXPECT_EQ(NameOf(hit.collider), "Tower");
    ray = engine::Camera::main()->ScreenPointToRay({10, 10, 0});
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::Infinity, LayerMask::Of({29})));
}

TEST_F(PhysicsQueries, AMeshNamedWithoutVerticesWarnsAndHitsNothing) {
    Quiet();
    engine::LogCapture log;
    // Uses Place directly, because Ground would fill in the vertices that this test leaves empty.
    auto* terrain = Place("Terrain", {0, 0, 0}, 0)->AddComponent<engine::MeshCollider>();
    terrain->mesh = "Terrain01";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), std::vector<std::string>{});
    // Two queries have met the mesh by now, yet one warning is expected, so it must not be
    // repeated for each query.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Terrain01"));
}

}  // namespace
