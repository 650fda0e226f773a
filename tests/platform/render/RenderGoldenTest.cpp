#include <gtest/gtest.h>

#include <string>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/GoldenImage.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class RenderGolden : public rendertest::GoldenFixture {
  protected:
    void UseGameAssets() { engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR); }

    static GameObject* MakeCamera(Vector3 position, Vector3 euler) {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition(position);
        camera->transform()->SetEulerAngles(euler);
        auto* c = camera->AddComponent<engine::Camera>();
        c->backgroundColor = Color(0.62f, 0.75f, 0.88f);
        return camera;
    }

    static void MakeSun() {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
        sun->AddComponent<engine::Light>();
    }

    static engine::MeshRenderer* MakeMesh(const char* mesh, Vector3 position, Color color,
                                          engine::ShaderKind shader = engine::ShaderKind::Lit) {
        GameObject* object = GameObject::Create(mesh);
        object->transform()->SetPosition(position);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = mesh;
        renderer->material().color = color;
        renderer->material().shader = shader;
        return renderer;
    }

    engine::Image Draw() {
        renderer_->Render(kWidth, kHeight);
        return renderer_->ReadPixels();
    }
};

TEST_F(RenderGolden, PrimitivesAndMaterials) {
    MakeCamera(Vector3(0, 5, -9), Vector3(28, 0, 0));
    MakeSun();
    engine::MeshRenderer* ground = MakeMesh("Plane", Vector3(0, 0, 0), Color(0.55f, 0.7f, 0.45f));
    ground->material().mainTexture = "builtin/grid";
    ground->material().mainTextureScale = engine::Vector2(10, 10);
    ground->castShadows = false;
    const char* meshes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Cone"};
    const Color colors[] = {Color(0.85f, 0.3f, 0.25f), Color(0.25f, 0.45f, 0.85f),
                            Color(0.9f, 0.75f, 0.2f), Color(0.3f, 0.75f, 0.35f),
                            Color(0.7f, 0.35f, 0.8f)};
    for (int i = 0; i < 5; ++i) {
        MakeMesh(meshes[i], Vector3(-4.0f + 2.0f * i, 1, 1), colors[i]);
    }
    // Second row: unlit, transparent, an additive disc, a ring and a quad.
    MakeMesh("Cube", Vector3(-4, 0.5f, -2), Color(0.9f, 0.9f, 0.9f), engine::ShaderKind::Unlit);
    MakeMesh("Sphere", Vector3(-2, 0.6f, -2), Color(0.2f, 0.6f, 1, 0.5f),
             engine::ShaderKind::Transparent);
    MakeMesh("Disc", Vector3(0, 0.05f, -2), Color(1, 0.6f, 0.2f, 0.8f),
             engine::ShaderKind::Additive);
    MakeMesh("Ring", Vector3(2, 0.05f, -2), Color(0.2f, 0.2f, 0.2f));
    engine::MeshRenderer* quad =
        MakeMesh("Quad", Vector3(4, 0.7f, -2), Color(1, 1, 1), engine::ShaderKind::Unlit);
    quad->material().mainTexture = "builtin/grid";
    quad->material().mainTextureScale = engine::Vector2(2, 2);
    quad->material().mainTextureOffset = engine::Vector2(0.25f, 0);
    Frame();
    engine::Image image = Draw();
    EXPECT_EQ(rendertest::CompareWithGolden(image, "primitives"), "");

    // Without multisampling the window's frame is drawn straight into its
    // framebuffer (here as large as the picture): the same pixels as the
    // picture Render keeps.
    renderer_->SetSamples(1);
    engine::Image kept = Draw();
    renderer_->RenderToWindow(kWidth, kHeight);
    engine::Image window = renderer_->ReadPixels();
    renderer_->SetSamples(4);
    EXPECT_EQ(engine::CompareImages(window, kept, 0).pixelsOver, 0);
    EXPECT_GT(engine::CompareImages(kept, image, 8).pixelsOver, 0)
        << "edges differ without samples";
    // The batches: one draw per mesh, shading and texture, plus the shadow pass.
    EXPECT_EQ(renderer_->stats().instances, 11);
}

TEST_F(RenderGolden, LinesTrailsAndParticles) {
    MakeCamera(Vector3(0, 3, -7), Vector3(15, 0, 0));
    GameObject* lineObject = GameObject::Create("Beam");
    auto* line = lineObject->AddComponent<engine::LineRenderer>();
    line->positions = {Vector3(-3, 0.5f, 0), Vector3(0, 2, 1), Vector3(3, 0.5f, 0)};
    line->startWidth = 0.4f;
    line->endWidth = 0.1f;
    line->startColor = Color(0.3f, 0.9f, 1);
    line->endColor = Color(1, 0.3f, 0.9f);
    line->material().mainTexture = "builtin/beam";

    GameObject* mover = GameObject::Create("Bolt");
    auto* trail = mover->AddComponent<engine::TrailRenderer>();
    trail->time = 1;
    trail->startWidth = 0.3f;
    trail->startColor = Color(1, 0.8f, 0.2f);

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform()->SetPosition(Vector3(1.5f, 0, 0));
    sparks->transform()->SetEulerAngles(Vector3(-90, 0, 0));
    auto* particles = sparks->AddComponent<engine::ParticleSystem>();
    particles->emissionRate = 30;
    particles->startColor = Color(1, 0.5f, 0.2f);
    particles->startSize = 0.4f;
    particles->gravityModifier = 0.3f;

    // The bolt flies a curve for half a second, laying its trail.
    for (int i = 0; i < 30; ++i) {
        float t = static_cast<float>(i) / 30.0f;
        mover->transform()->SetPosition(Vector3(-3 + 4 * t, 1.5f + std::sin(t * 6) * 0.5f, 0));
        Frame();
    }
    EXPECT_GT(trail->points().size(), 5u);
    EXPECT_GT(particles->particleCount(), 5);
    engine::Image image = Draw();
    EXPECT_EQ(rendertest::CompareWithGolden(image, "effects"), "");
}

TEST_F(RenderGolden, BlurredFrameKeepsTheOverlaySharp) {
    UseGameAssets();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("EngineSample").ok());
    GameObject* camera = GameObject::Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    auto* blur = camera->AddComponent<engine::BlurEffect>();
    blur->blurSize = 2;
    Frame();
    // A white bar drawn over the blur must keep hard edges.
    engine::ui::UiDrawList list;
    list.vertices = {{20, 50, 0, 0, 0xFFFFFFFFu},
                     {140, 50, 0, 0, 0xFFFFFFFFu},
                     {140, 60, 0, 0, 0xFFFFFFFFu},
                     {20, 60, 0, 0, 0xFFFFFFFFu}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands = {{0, 0, 6, {}}};
    renderer_->SetOverlayProvider([&](int, int) { return &list; });
    engine::Image image = Draw();
    EXPECT_EQ(rendertest::CompareWithGolden(image, "blurred"), "");
    // Rows 59 and 60 from the top straddle the bar's lower edge at y = 60.
    EXPECT_EQ(image.Pixel(80, 65)[0], 255);
    EXPECT_LT(image.Pixel(80, 55)[2], 250);
    // Drawn straight into the window (here as large as the picture), the
    // frame is the same: blurred scene, sharp interface.
    renderer_->RenderToWindow(kWidth, kHeight);
    EXPECT_EQ(engine::CompareImages(renderer_->ReadPixels(), image, 0).pixelsOver, 0);

    // Off again: the same frame is sharp and differs from the blurred one.
    blur->SetEnabled(false);
    renderer_->SetOverlayProvider(nullptr);
    engine::Image sharp = Draw();
    EXPECT_GT(engine::CompareImages(sharp, image, 8).pixelsOver, 1000);
}

TEST_F(RenderGolden, BattleScene) {
    UseGameAssets();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("BattleDemo").ok());
    Frames(10);
    engine::Image image = Draw();
    EXPECT_EQ(rendertest::CompareWithGolden(image, "battle"), "");
    // 500 creeps and 100 towers of three meshes each, the ground and the path.
    EXPECT_EQ(renderer_->stats().instances, 1805);
    EXPECT_LT(renderer_->stats().drawCalls, 20);
}

TEST_F(RenderGolden, OverlayClipsTexturesAndUploadsNewVersions) {
    MakeCamera(Vector3(0, 2, -5), Vector3(10, 0, 0));
    // A 2 x 2 texture: red, green on the top row; blue, white below.
    engine::ui::UiTexture texture;
    texture.id = 7;
    texture.width = 2;
    texture.height = 2;
    texture.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    texture.version = 1;
    engine::ui::UiDrawList list;
    auto quad = [&](float x0, float y0, float x1, float y1, std::uint32_t rgba) {
        auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({x0, y0, 0, 1, rgba});
        list.vertices.push_back({x1, y0, 1, 1, rgba});
        list.vertices.push_back({x1, y1, 1, 0, rgba});
        list.vertices.push_back({x0, y1, 0, 0, rgba});
        list.indices.insert(list.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad(10, 10, 70, 70, 0xFFFFFFFFu);   // textured, unclipped
    quad(90, 10, 150, 70, 0x800000FFu);  // half-transparent red, clipped to its left half
    list.textures = {&texture};
    list.commands = {{7, 0, 6, {}}, {0, 6, 6, {90, 0, 30, 120}}};
    renderer_->SetOverlayProvider([&](int, int) { return &list; });
    engine::Image image = Draw();
    EXPECT_EQ(rendertest::CompareWithGolden(image, "overlay"), "");
    // Top row of the texture at the top of the quad (image rows count from the top).
    const std::uint8_t* topLeft = image.Pixel(15, kHeight - 65);
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[1], 60);
    // Clipped: the right half of the red quad is not drawn.
    EXPECT_GT(image.Pixel(100, 80)[0], image.Pixel(140, 80)[0]);

    // A new version of the texture is uploaded again: all white now.
    std::fill(texture.rgba.begin(), texture.rgba.end(), 255);
    texture.version = 2;
    engine::Image again = Draw();
    const std::uint8_t* now = again.Pixel(15, kHeight - 65);
    EXPECT_GT(now[1], 200);
}

// Between refreshes the last frame's shadow map is reused; a caster that
// moves by more than a texel, or the light turning, must still show its
// shadow where it now is, exactly as a freshly drawn map puts it.
TEST_F(RenderGolden, ReusedShadowMapsFollowCastersAndTheLight) {
    MakeCamera(Vector3(0, 6, -8), Vector3(35, 0, 0));
    MakeSun();
    MakeMesh("Plane", Vector3(0, 0, 0), Color(0.8f, 0.8f, 0.8f))->castShadows = false;
    engine::MeshRenderer* cube = MakeMesh("Cube", Vector3(0, 1, 0), Color(0.8f, 0.3f, 0.2f));
    GameObject* sun = engine::Light::main()->gameObject();
    struct Change {
        const char* what;
        Vector3 cubeAt;
        Vector3 sunEuler;
    };
    const Change changes[] = {{"caster moved", Vector3(1.5f, 1, 0.5f), Vector3(50, -30, 0)},
                              {"light turned", Vector3(0, 1, 0), Vector3(35, 40, 0)}};
    for (const Change& change : changes) {
        cube->transform()->SetPosition(Vector3(0, 1, 0));
        sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
        renderer_->SetShadowRefreshInterval(1);
        Frame();
        engine::Image before = Draw();  // the map is drawn afresh here
        renderer_->SetShadowRefreshInterval(2);
        cube->transform()->SetPosition(change.cubeAt);
        sun->transform()->SetEulerAngles(change.sunEuler);
        Frame();
        engine::Image reused = Draw();  // may reuse the map just drawn
        renderer_->SetShadowRefreshInterval(1);
        engine::Image fresh = Draw();
        EXPECT_NE(before.rgba, fresh.rgba) << change.what;
        EXPECT_EQ(reused.rgba, fresh.rgba) << change.what;
    }
    renderer_->SetShadowRefreshInterval(2);
}

}  // namespace
