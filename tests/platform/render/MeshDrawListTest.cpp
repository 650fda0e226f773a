// The frame's mesh draw list is built without a GL context: these tests make
// small scenes and check which copy of each mesh is drawn, which objects cast
// shadows from which copy, and how instances are batched.

#include "platform/render/MeshDrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderables.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::MeshDrawList;
using engine::MeshLibrary;
using engine::Vector3;

// The renderer's shadow map size.
constexpr int kShadowMapSize = 1024;

class MeshDrawLists : public enginetest::EngineFixture {
  protected:
    // A 60-degree camera at the origin looking along +Z: at a picture height
    // of 100 pixels, a unit sphere's bounding radius (0.87) covers 75 / d
    // pixels at distance d.
    static engine::Camera* MakeCamera(const char* name, Vector3 position, bool main) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        if (main) {
            object->SetTag("MainCamera");
        }
        auto* camera = object->AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        return camera;
    }

    static engine::MeshRenderer* MakeMesh(const char* mesh, Vector3 position,
                                          Vector3 scale = Vector3::one()) {
        GameObject* object = GameObject::Create(mesh);
        object->transform()->SetPosition(position);
        object->transform()->SetLocalScale(scale);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = mesh;
        return renderer;
    }

    MeshDrawList Build(int pictureHeight = 100) {
        MeshDrawList list;
        renderables_.Gather();
        builder_.Build(renderables_, pictureHeight, kShadowMapSize, lookup_, list);
        return list;
    }

    // Each texture name gets its own number, as the renderer's GL names do.
    engine::TextureLookup lookup_ = [this](const std::string& name) {
        return textureIds_.emplace(name, static_cast<std::uint32_t>(textureIds_.size() + 1))
            .first->second;
    };
    std::map<std::string, std::uint32_t> textureIds_;
    engine::SceneRenderables renderables_;
    engine::MeshDrawListBuilder builder_;
};

bool At(const engine::MeshInstance& instance, Vector3 position) {
    return std::abs(instance.model[12] - position.x) < 1e-4f &&
           std::abs(instance.model[13] - position.y) < 1e-4f &&
           std::abs(instance.model[14] - position.z) < 1e-4f;
}

// The mesh the opaque object at the position is drawn with, or nullptr.
const Mesh* DrawnMesh(const MeshDrawList& list, Vector3 position) {
    for (const engine::MeshBatch& batch : list.opaque) {
        for (const engine::MeshInstance& instance : list.InstancesOf(batch)) {
            if (At(instance, position)) {
                return batch.key.mesh;
            }
        }
    }
    return nullptr;
}

// The mesh the object at the position casts its shadow with, or nullptr.
const Mesh* CasterMesh(const MeshDrawList& list, Vector3 position) {
    for (const engine::ShadowCasterBatch& batch : list.casters) {
        for (const engine::MeshInstance& instance : list.InstancesOf(batch)) {
            if (At(instance, position)) {
                return batch.mesh;
            }
        }
    }
    return nullptr;
}

TEST_F(MeshDrawLists, DetailFollowsTheScaledSizeOnThePicture) {
    const Mesh* full = MeshLibrary::Get("Sphere");
    const Mesh* low = MeshLibrary::GetLowDetail("Sphere");
    const Mesh* tiny = MeshLibrary::GetTinyDetail("Sphere");
    ASSERT_NE(full, low);
    ASSERT_NE(low, tiny);
    struct Case {
        const char* what;
        const char* mesh;
        Vector3 position;
        Vector3 scale;
        int pictureHeight;
        const Mesh* expected;
    };
    const Case cases[] = {
        {"near: 25 px", "Sphere", {0, 0, 3}, {1, 1, 1}, 100, full},
        {"middle: 9 px", "Sphere", {0, 0, 8}, {1, 1, 1}, 100, low},
        {"middle on a taller picture: 37 px", "Sphere", {0, 0, 8}, {1, 1, 1}, 400, full},
        {"far: 5 px", "Sphere", {0, 0, 15}, {1, 1, 1}, 100, tiny},
        {"far but four times the size: 20 px", "Sphere", {0, 0, 15}, {4, 4, 4}, 100, full},
        // Its longest axis all round would make 20 px; its own shape makes 12.
        {"far, stretched along one axis: 12 px", "Sphere", {0, 0, 15}, {4, 1, 1}, 100, low},
        {"behind the camera counts by distance", "Sphere", {0, 0, -15}, {1, 1, 1}, 100, tiny},
        {"a mesh without coarse copies",
         "Cube",
         {0, 0, 15},
         {1, 1, 1},
         100,
         MeshLibrary::Get("Cube")},
    };
    for (const Case& c : cases) {
        Restart();
        MakeCamera("Main Camera", Vector3::zero(), true);
        MakeMesh(c.mesh, c.position, c.scale);
        MeshDrawList list = Build(c.pictureHeight);
        EXPECT_EQ(DrawnMesh(list, c.position), c.expected) << c.what;
    }

    // Without a camera nothing is measured: every object gets its full mesh.
    Restart();
    MakeMesh("Sphere", {0, 0, 15});
    MeshDrawList list = Build();
    EXPECT_EQ(list.detailCamera, nullptr);
    EXPECT_EQ(DrawnMesh(list, {0, 0, 15}), full);
}

TEST_F(MeshDrawLists, DetailAndShadowsFollowTheMainCameraElseTheLastDrawn) {
    // The main camera is near the sphere; another, drawn after it, is far.
    engine::Camera* near = MakeCamera("Near", Vector3::zero(), true);
    engine::Camera* far = MakeCamera("Far", {0, 0, -100}, false);
    far->depth = 1;
    MakeMesh("Sphere", {0, 0, 3});
    MeshDrawList list = Build();
    EXPECT_EQ(list.detailCamera, near);
    EXPECT_EQ(DrawnMesh(list, {0, 0, 3}), MeshLibrary::Get("Sphere"));

    near->gameObject()->SetTag("Untagged");
    list = Build();
    EXPECT_EQ(list.detailCamera, far);
    EXPECT_EQ(DrawnMesh(list, {0, 0, 3}), MeshLibrary::GetTinyDetail("Sphere"));
}

TEST_F(MeshDrawLists, CastersAreChosenBySizeInShadowTexels) {
    const Mesh* low = MeshLibrary::GetLowDetail("Sphere");
    const Mesh* tiny = MeshLibrary::GetTinyDetail("Sphere");
    // Shadows reach 40 units by default: a texel of the 1024 map is 0.078
    // units, so bounding radii under 0.31 cast nothing and those under 0.63
    // cast from the six-sided copy.
    struct Case {
        const char* what;
        const char* mesh;
        float scale;
        bool castShadows;
        bool transparent;
        float shadowDistance;  // 0: the scene has no render settings
        const Mesh* expected;
    };
    const Case cases[] = {
        {"large, drawn with its tiniest copy far away", "Sphere", 1, true, false, 0, low},
        {"small", "Sphere", 0.5f, true, false, 0, tiny},
        {"too small to show", "Sphere", 0.3f, true, false, 0, nullptr},
        {"too small, but shadows reach only 10 units", "Sphere", 0.3f, true, false, 10, low},
        {"casting turned off", "Sphere", 1, false, false, 0, nullptr},
        {"transparent", "Sphere", 1, true, true, 0, nullptr},
        {"a mesh without coarse copies", "Cube", 1, true, false, 0, MeshLibrary::Get("Cube")},
    };
    const Vector3 position(0, 0, 40);  // far enough to be drawn with the tiny copy
    for (const Case& c : cases) {
        Restart();
        MakeCamera("Main Camera", Vector3::zero(), true);
        if (c.shadowDistance > 0) {
            GameObject::Create("Settings")->AddComponent<engine::RenderSettings>()->shadowDistance =
                c.shadowDistance;
        }
        engine::MeshRenderer* renderer =
            MakeMesh(c.mesh, position, Vector3(c.scale, c.scale, c.scale));
        renderer->castShadows = c.castShadows;
        if (c.transparent) {
            renderer->material().shader = engine::ShaderKind::Transparent;
        }
        MeshDrawList list = Build();
        EXPECT_EQ(CasterMesh(list, position), c.expected) << c.what;
        EXPECT_EQ(list.transparent.size(), c.transparent ? 1u : 0u) << c.what;
    }
}

TEST_F(MeshDrawLists, BatchesShareMeshShadingAndTextureLargestFirstInOneBuffer) {
    MakeCamera("Main Camera", Vector3::zero(), true);
    MakeMesh("Cube", {-1, 0, 5})->material().mainTexture = "a.png";
    MakeMesh("Cube", {1, 0, 5})->material().mainTexture = "a.png";
    MakeMesh("Cube", {0, 1, 5})->material().mainTexture = "b.png";
    engine::MeshRenderer* unlit = MakeMesh("Cube", {0, -1, 5});
    unlit->material().mainTexture = "a.png";
    unlit->material().shader = engine::ShaderKind::Unlit;
    MakeMesh("Plane", {0, -2, 10});
    engine::MeshRenderer* glass = MakeMesh("Cube", {0, 2, 5});
    glass->material().shader = engine::ShaderKind::Transparent;
    engine::MeshRenderer* hidden = MakeMesh("Cube", {0, 3, 5});
    hidden->SetEnabled(false);

    MeshDrawList list = Build();
    // The plane, then the three kinds of cube in scene order.
    ASSERT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(list.opaque[0].key.mesh, MeshLibrary::Get("Plane"));
    ASSERT_EQ(list.opaque[1].count, 2u);
    // A batch's instances keep scene order.
    EXPECT_TRUE(At(list.InstancesOf(list.opaque[1])[0], {-1, 0, 5}));
    EXPECT_TRUE(At(list.InstancesOf(list.opaque[1])[1], {1, 0, 5}));
    EXPECT_EQ(list.opaque[1].key.texture, textureIds_.at("a.png"));
    EXPECT_EQ(list.opaque[2].key.texture, textureIds_.at("b.png"));
    EXPECT_EQ(list.opaque[3].key.shader, static_cast<int>(engine::ShaderKind::Unlit));
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(DrawnMesh(list, {0, 3, 5}), nullptr);

    // The batches, the casters and the transparent meshes fill the frame's
    // buffer one after another, without gaps or overlaps.
    std::size_t next = 0;
    for (const engine::MeshBatch& batch : list.opaque) {
        EXPECT_EQ(batch.offset, next);
        next += batch.count;
    }
    for (const engine::ShadowCasterBatch& batch : list.casters) {
        EXPECT_EQ(batch.offset, next);
        next += batch.count;
    }
    EXPECT_EQ(list.transparent[0].offset, next);
    EXPECT_TRUE(At(list.instances[list.transparent[0].offset], {0, 2, 5}));
    EXPECT_EQ(next + 1, list.instances.size());
}

}  // namespace

namespace {

TEST(SharedVertices, KeepEveryTriangleAsTheUseReadsIt) {
    struct Case {
        const char* mesh;
        engine::VertexUse use;
        bool fewer;  // whether the mesh has vertices the use reads alike
    };
    const Case cases[] = {
        {"Sphere", engine::VertexUse::Untextured, true},  // poles and seam
        {"Sphere", engine::VertexUse::Depth, true},
        {"Cube", engine::VertexUse::Untextured, false},  // every corner has three normals
        {"Cube", engine::VertexUse::Depth, true},        // 24 corners, 8 points
        {"Cube", engine::VertexUse::All, false},
    };
    for (const Case& c : cases) {
        const engine::Mesh& mesh = *MeshLibrary::GetTinyDetail(c.mesh);
        std::vector<engine::MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        engine::ShareVertices(mesh, c.use, vertices, indices);
        ASSERT_EQ(indices.size(), mesh.indices.size()) << c.mesh;
        EXPECT_EQ(vertices.size() < mesh.vertices.size(), c.fewer) << c.mesh;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const engine::MeshVertex& was = mesh.vertices[mesh.indices[i]];
            const engine::MeshVertex& is = vertices[indices[i]];
            // Shared points may have been a rounding error apart.
            EXPECT_LT((is.position - was.position).magnitude(), 1e-5f) << c.mesh << " " << i;
            if (c.use != engine::VertexUse::Depth) {
                EXPECT_LT((is.normal - was.normal).magnitude(), 1e-5f) << c.mesh << " " << i;
                EXPECT_EQ(is.color, was.color) << c.mesh << " corner " << i;
            }
            if (c.use == engine::VertexUse::All) {
                EXPECT_EQ(is.uv, was.uv) << c.mesh << " corner " << i;
            }
        }
    }
}

}  // namespace
