/*
 * Draws a gallery of widgets through the renderer and compares the pixels with a stored golden
 * image. The scene runs three frames before the draw, and the interface's draw list is built from
 * inside Render, at the size that is passed to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/render/GoldenImage.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiSystem.h"

namespace {

class UiGolden : public rendertest::GoldenFixture {
  protected:
    void TearDown() override {
        // UiSystem is used through static calls, so what it holds would otherwise outlive this
        // test.
        engine::ui::UiSystem::Reset();
        GoldenFixture::TearDown();
    }
};

}  // namespace

// The gallery shows every widget and state; drawn through the renderer it pins
// layout, batching, glyphs, group alpha and clipping together.
TEST_F(UiGolden, WidgetGallery) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 180;
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    engine::Screen::SetSize(kWidth, kHeight);
    auto loaded = engine::SceneManager::LoadSceneNow("WidgetGallery");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    Frames(3);
    renderer_->SetOverlayProvider(
        [](int width, int height) { return engine::ui::UiSystem::BuildDrawList(width, height); });
    renderer_->Render(kWidth, kHeight);
    // Tells an overlay that drew nothing apart from one that drew wrongly.
    EXPECT_GT(renderer_->stats().overlayCommands, 0);
    std::string difference = rendertest::CompareWithGolden(renderer_->ReadPixels(), "gallery");
    EXPECT_TRUE(difference.empty()) << difference;
}
