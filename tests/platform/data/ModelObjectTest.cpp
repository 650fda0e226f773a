/*
 * Loads JSON templates that place a glTF model under an object, and checks the GameObjects its
 * nodes turn into. The model supplies names, poses and meshes; the JSON may then override a node's
 * fields, add components or hang further children on it by using the same name. References are
 * checked last, in the template and in a clone, because they have to reach objects that came from
 * the model and not from the JSON. A model that fails to load costs a warning, not the object that
 * asked for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/math/MathTestUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

using engine::Assets;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using enginetest::Gun;
using enginetest::Marker;
using mathtest::Near;

namespace {

class ModelObjects : public enginetest::EngineFixture {
  protected:
    // Looks up a path below root, which must not be null. A path that leads nowhere gives null, so
    // tests can assert on the result.
    static GameObject* At(GameObject* root, const char* path) {
        Transform* t = root->transform()->Find(path);
        return t != nullptr ? t->gameObject() : nullptr;
    }
};

// Models/Turreted.json puts tests/data/assets/models/Fixture.glb under its root.
TEST_F(ModelObjects, AModelsNodesBecomeChildObjectsWithTheirTransformsAndMeshes) {
    // The capture has to exist before the load, or warnings raised while loading would go
    // uncounted.
    LogCapture log;
    GameObject* root = Assets::Load("Models/Turreted");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    GameObject* body = At(root, "Body");
    GameObject* turret = At(root, "Body/Turret");
    GameObject* muzzle = At(root, "Body/Turret/Muzzle");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(muzzle, nullptr);
    auto* hull = body->GetComponent<MeshRenderer>();
    ASSERT_NE(hull, nullptr);
    // A mesh is named by its model file, a '#' and the mesh's name within the file, so two meshes
    // of one file stay apart.
    EXPECT_EQ(hull->mesh, "models/Fixture.glb#Hull");
    ASSERT_NE(turret->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(turret->GetComponent<MeshRenderer>()->mesh, "models/Fixture.glb#Gun");
    // The Muzzle node has no mesh, so it becomes a bare object with a transform and no renderer.
    EXPECT_EQ(muzzle->GetComponent<MeshRenderer>(), nullptr);
    // The model's pose after the mirror, but for the position the JSON gives.
    EXPECT_TRUE(Near(turret->transform()->localPosition(), Vector3(0, 2, 0)));
    EXPECT_TRUE(
        mathtest::SameRotation(turret->transform()->localRotation(), Quaternion::Euler(0, -30, 0)));
    // The JSON replaced the model's position (-0.25, 1, 0.5) but rotation and scale are still the
    // model's, so an override works field by field.
    EXPECT_TRUE(Near(turret->transform()->localScale(), Vector3(1, 1.5f, 1)));
    EXPECT_TRUE(Near(muzzle->transform()->localPosition(), Vector3(0, 0, 0.6f)));
    EXPECT_TRUE(Near(muzzle->transform()->localRotation() * Vector3::up(), Vector3::forward()));
}

TEST_F(ModelObjects, JsonChildrenOfAModelNodesNameMergeIntoItAndOthersStandBeside) {
    GameObject* root = Assets::Load("Models/Turreted");
    ASSERT_NE(root, nullptr);
    // Body, and Extra beside it; both JSON "Body" entries went into the model's.
    ASSERT_EQ(root->transform()->childCount(), 2);
    GameObject* body = At(root, "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(body->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(body->tag(), "Second");
    // Still one child: the JSON's Turret entry was merged into the model's Turret instead of
    // becoming a second one.
    EXPECT_EQ(body->transform()->childCount(), 1);
    GameObject* turret = At(root, "Body/Turret");
    ASSERT_NE(turret, nullptr);
    // Muzzle comes from the model and Flag from the JSON.
    ASSERT_EQ(turret->transform()->childCount(), 2);
    EXPECT_NE(At(root, "Body/Turret/Muzzle"), nullptr);
    GameObject* flag = At(root, "Body/Turret/Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(Near(flag->transform()->localPosition(), Vector3(0, 1, 0)));
    GameObject* extra = At(root, "Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(Near(extra->transform()->localPosition(), Vector3(3, 0, 0)));
}

TEST_F(ModelObjects, ReferencesReachModelNodesInTheTemplateAndInItsClones) {
    GameObject* root = Assets::Load("Models/Turreted");
    ASSERT_NE(root, nullptr);
    auto* gun = root->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    // Compared by address, so the reference must hold the very object in the tree and not a copy
    // of it.
    EXPECT_EQ(gun->turretObject.get(), At(root, "Body/Turret"));
    ASSERT_NE(gun->muzzle.get(), nullptr);
    EXPECT_EQ(gun->muzzle.get()->gameObject(), At(root, "Body/Turret/Muzzle"));
    EXPECT_EQ(gun->marker.get(), At(root, "Body")->GetComponent<Marker>());
    ASSERT_EQ(gun->shootPoints.size(), 1u);
    EXPECT_EQ(gun->shootPoints[0].get(), At(root, "Body/Turret/Flag")->transform());

    GameObject* clone = engine::Instantiate(*root);
    ASSERT_NE(clone, nullptr);
    auto* cloneGun = clone->GetComponent<Gun>();
    ASSERT_NE(cloneGun, nullptr);
    // The clone's references must lead into the clone's own tree. Had they been copied as they
    // were, they would still point at the template's Turret and Muzzle.
    EXPECT_EQ(cloneGun->turretObject.get(), At(clone, "Body/Turret"));
    EXPECT_EQ(cloneGun->muzzle.get()->gameObject(), At(clone, "Body/Turret/Muzzle"));
    ASSERT_NE(At(clone, "Body"), nullptr);
    EXPECT_EQ(At(clone, "Body")->GetComponent<MeshRenderer>()->mesh, "models/Fixture.glb#Hull");
    // A dump shows the model's parts as the objects they became.
    const std::string dump = engine::SceneFile::Dump(*clone);
    EXPECT_NE(dump.find("Muzzle"), std::string::npos);
    EXPECT_NE(dump.find("models/Fixture.glb#Gun"), std::string::npos);
}

TEST_F(ModelObjects, AModelThatCannotBeLoadedIsAWarningAndTheObjectLoadsWithoutIt) {
    Quiet();
    LogCapture log;
    GameObject* root = Assets::Load("Models/Unmodelled");
    ASSERT_NE(root, nullptr);
    const std::string file = "Models/Unmodelled.json: ";
    // The warning gives the JSON file, then the object's path in it, then the model, so an author
    // can find the entry to change.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, file + "Unmodelled/Missing: model 'models/Missing.glb'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unmodelled/Broken: model 'models/BadIndex.glb'"));
    // The glTF reader's own reason is passed on inside the warning.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "vertex number 200"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unmodelled/NotText: \"model\" must be"));
    // A child written in the JSON survives even though the model around it is missing.
    EXPECT_NE(At(root, "Missing/Kept"), nullptr);
    ASSERT_NE(At(root, "Broken"), nullptr);
    // A model that fails part way leaves no half-built nodes behind.
    EXPECT_EQ(At(root, "Broken")->transform()->childCount(), 0);
}

}  // namespace
