/*
 * Checks the drawing components and the mesh library by reading back their fields and results,
 * without rendering a picture. Objects are made by hand, except in the last test, which loads a
 * scene. The particle and trail tests step frames through the fixture and count on 60 of them
 * making one second, so the expected numbers follow from the rates and times they set. The mesh
 * tests loop over the library's own list of primitive names, so a primitive added there is held to
 * the same rules on winding, bounds and closed edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/data/SceneFile.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

class RenderComponents : public enginetest::EngineFixture {};

TEST_F(RenderComponents, MaterialsAreOwnedPerRendererAndSetByPropertyName) {
    GameObject* original = GameObject::Create("Tower");
    auto* renderer = original->AddComponent<engine::MeshRenderer>();
    renderer->material().SetColor("_Color", Color(1, 0, 0));
    GameObject* clone =
        engine::Instantiate(*original, Vector3::zero(), engine::Quaternion::identity());
    auto* cloned = clone->GetComponent<engine::MeshRenderer>();
    cloned->material().SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    cloned->material().SetTextureOffset("_MainTex", engine::Vector2(0.25f, 0));
    // The clone starts with the colour set before it was made; the next check shows that its own
    // later tint did not reach back to the original.
    EXPECT_EQ(cloned->material().GetColor("_Color"), Color(1, 0, 0));
    EXPECT_EQ(renderer->material().GetColor("_TintColor"), Color::white());
    // The drawn colour is the product of colour and tint, channel by channel: (1, 0, 0, 1) times
    // (0.5, 0.5, 0.5, 0.5) gives (0.5, 0, 0, 0.5).
    EXPECT_EQ(cloned->material().drawColor(), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(renderer->material().GetTextureOffset("_MainTex"), engine::Vector2(0, 0));

    Quiet();
    engine::LogCapture capture;
    // An unknown property name must be reported by name in a warning and leave the known colour as
    // it was.
    renderer->material().SetColor("_Glow", Color(0, 1, 0));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "_Glow"));
    EXPECT_EQ(renderer->material().GetColor("_Color"), Color(1, 0, 0));
}

TEST_F(RenderComponents, PrimitivesFaceOutwardsAndMeshFilesParseWithErrorsByLine) {
    for (const std::string& name : engine::MeshLibrary::PrimitiveNames()) {
        const engine::Mesh* mesh = engine::MeshLibrary::Get(name);
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_GT(mesh->triangleCount(), 0u) << name;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const auto& a = mesh->vertices[mesh->indices[i]];
            const auto& b = mesh->vertices[mesh->indices[i + 1]];
            const auto& c = mesh->vertices[mesh->indices[i + 2]];
            Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
            // The cross product of two edges points out of the side the corners wind around, so a
            // negative dot with the summed corner normals means a triangle wound backwards. An
            // empty triangle gives 0 and passes here; the low-detail test below rejects those.
            EXPECT_GE(Vector3::Dot(face, a.normal + b.normal + c.normal), 0) << name << " " << i;
        }
    }
    Vector3 min, max;
    engine::MeshLibrary::Get("Cylinder")->Bounds(min, max);
    EXPECT_NEAR(max.y - min.y, 2, 1e-5);
    EXPECT_NEAR(max.x - min.x, 1, 1e-5);

    // Each vertex line holds position, normal and texture coordinates, and faces count vertices
    // from 0. The order 0 2 1 matters: (0, 0, 1) cross (1, 0, 0) is (0, 1, 0), the same way as the
    // normals.
    auto good = engine::MeshLibrary::Parse(
        "# a triangle\nv 0 0 0 0 1 0 0 0\nv 1 0 0 0 1 0 1 0\n"
        "v 0 0 1 0 1 0 0 1\nf 0 2 1\n",
        "tri.mesh");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value().triangleCount(), 1u);
    // In turn: a vertex with too few numbers, a face naming vertex 3 when only vertex 0 exists,
    // and an unknown line kind. The last one also shows that blank lines count towards the
    // reported line number.
    const std::pair<const char*, const char*> bad[] = {
        {"v 0 0 0\n", "tri.mesh:1"},
        {"v 0 0 0 0 1 0 0 0\nf 0 0 3\n", "tri.mesh:2"},
        {"\n\nq 1\n", "tri.mesh:3"},
    };
    for (const auto& [text, where] : bad) {
        auto parsed = engine::MeshLibrary::Parse(text, "tri.mesh");
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().ToString().find(where), std::string::npos)
            << parsed.error().ToString();
    }
    Quiet();
    EXPECT_EQ(engine::MeshLibrary::Get("meshes/Missing.mesh"), nullptr);
}

// Edges by the rounded positions of their ends, since seams repeat vertices.
using Corner = std::tuple<long, long, long>;
// Rounds to a ten-thousandth of a unit, so that seam vertices a rounding error apart get the same
// key: 0.500001 and 0.5 both become 5000.
Corner CornerOf(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST_F(RenderComponents, LowDetailPrimitivesKeepTheirShapeWithFewerTriangles) {
    for (const std::string& name : engine::MeshLibrary::PrimitiveNames()) {
        const engine::Mesh* full = engine::MeshLibrary::Get(name);
        const engine::Mesh* low = engine::MeshLibrary::GetLowDetail(name);
        const engine::Mesh* tiny = engine::MeshLibrary::GetTinyDetail(name);
        ASSERT_NE(low, nullptr) << name;
        ASSERT_NE(tiny, nullptr) << name;
        EXPECT_LE(low->triangleCount(), full->triangleCount()) << name;
        EXPECT_LE(tiny->triangleCount(), low->triangleCount()) << name;
        EXPECT_EQ(low->closed, full->closed) << name;
        EXPECT_EQ(tiny->closed, full->closed) << name;
        Vector3 fullMin, fullMax, lowMin, lowMax, tinyMin, tinyMax;
        full->Bounds(fullMin, fullMax);
        low->Bounds(lowMin, lowMax);
        tiny->Bounds(tinyMin, tinyMax);
        EXPECT_NEAR((fullMax - lowMax).magnitude(), 0, 1e-5) << name;
        EXPECT_NEAR((fullMin - lowMin).magnitude(), 0, 1e-5) << name;
        // Six segments reach the full width along one axis and cos 30 degrees
        // of it along the other.
        EXPECT_NEAR((fullMax - tinyMax).magnitude(), 0, 0.08f) << name;
        // For a round shape of radius 0.5 the shorter axis reaches 0.433, a loss of 0.067, which
        // stays inside the 0.08 allowed.
        EXPECT_NEAR((fullMin - tinyMin).magnitude(), 0, 0.08f) << name;
        for (const engine::Mesh* mesh : {full, low, tiny}) {
            // Every edge of a closed mesh is walked once each way by the two
            // triangles beside it: the renderer culls its back faces in the
            // shadow pass on that promise. No triangle may be empty either.
            std::map<std::pair<Corner, Corner>, int> edges;
            for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
                Vector3 p[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = mesh->vertices[mesh->indices[i + k]].position;
                }
                // The length of the cross product is twice the triangle's area, so this fails when
                // two corners coincide or all three lie on a line.
                EXPECT_GT(Vector3::Cross(p[1] - p[0], p[2] - p[0]).magnitude(), 1e-6f)
                    << name << " triangle " << i / 3;
                for (int k = 0; k < 3; ++k) {
                    // The key keeps the direction walked: corners 0, 1, 2 add the edges 0-1, 1-2
                    // and 2-0, the remainder wrapping the last one round to the start.
                    ++edges[{CornerOf(p[k]), CornerOf(p[(k + 1) % 3])}];
                }
            }
            // An open mesh has border edges with a triangle on one side only, so the pairing below
            // cannot hold for it.
            if (!mesh->closed) {
                continue;
            }
            for (const auto& [edge, count] : edges) {
                // A count of 2 means that two triangles run along the edge in the same direction,
                // so one is flipped or repeated. A missing reverse edge means a hole.
                EXPECT_EQ(count, 1) << name;
                auto back = edges.find({edge.second, edge.first});
                EXPECT_TRUE(back != edges.end() && back->second == 1) << name;
            }
        }
    }
    EXPECT_LT(engine::MeshLibrary::GetLowDetail("Sphere")->triangleCount(),
              engine::MeshLibrary::Get("Sphere")->triangleCount() / 2);
    EXPECT_LT(engine::MeshLibrary::GetTinyDetail("Sphere")->triangleCount(),
              engine::MeshLibrary::GetLowDetail("Sphere")->triangleCount());
    // These compare pointers: a mesh without coarse copies must hand back the very same mesh, not
    // an equal one.
    EXPECT_EQ(engine::MeshLibrary::GetLowDetail("Cube"), engine::MeshLibrary::Get("Cube"));
    EXPECT_EQ(engine::MeshLibrary::GetTinyDetail("Cube"), engine::MeshLibrary::Get("Cube"));
}

TEST_F(RenderComponents, ParticlesEmitAtTheirRateFreezeWhenPausedAndReplayOnActivation) {
    GameObject* effect = GameObject::Create("Effect");
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    particles->emissionRate = 10;
    particles->startLifetime = 5;
    EXPECT_TRUE(particles->isPlaying());
    // Ten a second for one second gives 10. The lifetime of 5 outlasts the roughly two seconds of
    // unpaused time before Clear, so no particle dies and upsets the counts.
    Frames(60);  // one second
    EXPECT_EQ(particles->particleCount(), 10);

    engine::Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(particles->particleCount(), 10);
    // Time must run again before Stop is tested, or the count would hold still whether Stop worked
    // or not.
    engine::Time::SetTimeScale(1);

    particles->Stop();
    Frames(60);
    // Stopping ends the emission but leaves the living particles to finish.
    EXPECT_EQ(particles->particleCount(), 10);
    EXPECT_FALSE(particles->isPlaying());

    engine::ParticleSystem::EmitParams params;
    params.rotation = 1.5f;
    params.startSize = 2;
    params.startColor = Color(0, 1, 0);
    // With no emission and the old particles cleared, the one at index 0 can only be the one
    // emitted by hand.
    particles->emissionRate = 0;
    particles->Clear();
    particles->Emit(params, 1);
    ASSERT_EQ(particles->particleCount(), 1);
    EXPECT_FLOAT_EQ(particles->particles()[0].rotation, 1.5f);
    EXPECT_FLOAT_EQ(particles->particles()[0].size, 2);

    // A pooled effect taken again starts clean and plays.
    effect->SetActive(false);
    effect->SetActive(true);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isPlaying());
}

TEST_F(RenderComponents, TrailsLayPointsAsTheyMoveAndForgetOldOnes) {
    GameObject* bolt = GameObject::Create("Bolt");
    auto* trail = bolt->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    // Steps of 1 unit exceed the minimum distance of 0.5, so each move lays a point, and ten
    // frames last about 0.17 seconds, too short for the 0.5 second trail to lose any.
    for (int i = 0; i < 10; ++i) {
        bolt->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
        Frame();
    }
    EXPECT_GE(trail->points().size(), 9u);
    EXPECT_EQ(trail->points().back().position, Vector3(9, 0, 0));
    Frames(60);  // standing still for a second: everything behind has faded
    EXPECT_LE(trail->points().size(), 2u);
    bolt->SetActive(false);
    bolt->SetActive(true);
    // Without this, a reused bolt would draw a streak from where it was last seen.
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(RenderComponents, RendererFieldsLoadFromSceneFiles) {
    // The root must be set before the load, since the scene is looked up by name among the assets.
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("EngineSample").ok());
    GameObject* ground = GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    auto* renderer = ground->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, "Plane");
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_EQ(renderer->material().mainTexture, "builtin/grid");
    EXPECT_EQ(renderer->material().mainTextureScale, engine::Vector2(20, 20));
}

}  // namespace
