// A steady frame of the renderer makes no heap allocation: the frame's
// components, draw lists, ribbons and sorting work in lists kept between
// frames. (The GL driver's own memory is not counted: it is not allocated
// through operator new.)

#include <gtest/gtest.h>

#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/render/GoldenImage.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "support/alloc/AllocationCounter.h"

namespace {

class RendererAllocations : public rendertest::GoldenFixture {};

TEST_F(RendererAllocations, ASteadyFrameAllocatesNothing) {
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    // The battle demo has every kind of thing the renderer draws but
    // transparent meshes: lines, a particle system, shadows, round meshes at
    // every level of detail. Two glass cubes and an interface list add the rest.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("BattleDemo").ok());
    for (float x : {-2.0f, 2.0f}) {
        engine::GameObject* glass = engine::GameObject::Create("Glass");
        glass->transform()->SetPosition(engine::Vector3(x, 1, 0));
        auto* renderer = glass->AddComponent<engine::MeshRenderer>();
        renderer->material().shader = engine::ShaderKind::Transparent;
        renderer->material().color = engine::Color(0.3f, 0.6f, 1, 0.5f);
    }
    engine::ui::UiDrawList list;
    list.vertices = {{20, 20, 0, 0, 0xFFFFFFFFu},
                     {60, 20, 0, 0, 0xFFFFFFFFu},
                     {60, 40, 0, 0, 0xFFFFFFFFu},
                     {20, 40, 0, 0, 0xFFFFFFFFu}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands = {{0, 0, 6, {}}};
    renderer_->SetOverlayProvider([&](int, int) { return &list; });
    // The first frames grow the lists and upload meshes and textures (and
    // have the GL driver build its shader variants, which it may do with
    // operator new); the particle system fills up over its first second.
    for (int i = 0; i < 90; ++i) {
        engine::Engine::Step(1.0 / 60.0);
        renderer_->Render(160, 120);
        renderer_->RenderToWindow(160, 120);
    }
    for (int i = 0; i < 10; ++i) {
        engine::Engine::Step(1.0 / 60.0);
        alloccount::AllocationCounter counter;
        renderer_->Render(160, 120);
        renderer_->RenderToWindow(160, 120);
        ASSERT_EQ(counter.allocations(), 0) << "frame " << i;
    }
    EXPECT_EQ(renderer_->stats().instances, 1807);
}

}  // namespace
