/*
 * Checks that UI loaded from asset files still works once it is cloned, animated and drawn. The
 * fixture points the asset root at the source assets and fixes the screen at 800 x 600; the tests
 * then load a dialog template or a whole scene. Frames run before settled rects are read, because
 * the dialog opens small and transparent.
 */
#include "UiFixture.h"
#include "platform/data/Assets.h"
#include "platform/input/InputFeed.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"

namespace uitest {
namespace {

using namespace engine::ui;

class UiTemplates : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // EngineFixture's setup points the root at the test data, so this has to follow the base
        // SetUp or it would be overwritten.
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        engine::Screen::SetSize(800, 600);
        AddEventSystem();
    }
};

TEST_F(UiTemplates, ADialogLoadsFromItsLayoutAndClonesWithItsWiring) {
    engine::GameObject* page = engine::Assets::Load("ui/NoNetPage");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(dynamic_cast<RectTransform*>(page->transform()), nullptr);
    RectTransform* layer = NewCanvas("DialogLayer");
    engine::GameObject* a = engine::Instantiate(*page, layer);
    engine::GameObject* b = engine::Instantiate(*a, layer);  // a clone under the same parent
    for (engine::GameObject* dialog : {a, b}) {
        auto* ok = dialog->transform()->Find("bg/OK")->gameObject()->GetComponent<Button>();
        ASSERT_NE(ok, nullptr);
        // The button's graphic is its own clone's image, not the template's or a's.
        EXPECT_EQ(ok->targetGraphic.get(), ok->GetComponent<Image>());
        EXPECT_NE(dialog->transform()->Find("bg/title")->gameObject()->GetComponent<Text>(),
                  nullptr);
    }
    Frames(20);  // past the opening animation's pop from 0.8 scale
    Layout();
    auto* bg = static_cast<RectTransform*>(a->transform()->Find("bg"));
    ExpectRect(bg->worldRect(), 400 - 210, 300 - 120, 420, 240);
    auto* close = static_cast<RectTransform*>(a->transform()->Find("bg/closeBtn"));
    // The panel's top right corner is (610, 420). The button's centre lies 20 units in from both
    // edges, at (590, 400), so its lower left corner is (576, 386).
    ExpectRect(close->worldRect(), 400 + 210 - 20 - 14, 300 + 120 - 20 - 14, 28, 28);
}

TEST_F(UiTemplates, AnimatorClipsRunOnRealTimeWhileTheGameIsPaused) {
    RectTransform* layer = NewCanvas("DialogLayer");
    engine::GameObject* dialog = engine::Instantiate(*engine::Assets::Load("ui/NoNetPage"), layer);
    auto* group = dialog->GetComponent<CanvasGroup>();
    auto* animator = dialog->GetComponent<UiAnimator>();
    EXPECT_EQ(animator->currentClip(), "PageOpen");
    EXPECT_FLOAT_EQ(group->alpha, 0);
    engine::Time::SetTimeScale(0);
    Frames(6, 0.02);  // 0.12 s of real time
    // 0.12 s is 0.6 of a linear 0.2 s clip: alpha runs from 0 to 1, and scale gives 0.8 + 0.2 x
    // 0.6 = 0.92. On scaled time neither would have moved.
    EXPECT_NEAR(group->alpha, 0.6f, 1e-3f);
    EXPECT_NEAR(dialog->transform()->Find("bg")->localScale().x, 0.92f, 1e-3f);
    Frames(10, 0.02);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(group->alpha, 1);
    ASSERT_NE(animator->GetClip("PageClose"), nullptr);
    EXPECT_FLOAT_EQ(animator->GetClip("PageClose")->length(), 0.2f);
    // Keeps the expected complaint about the unknown clip off the terminal; TearDown turns the
    // echo back on.
    enginetest::EngineFixture::Quiet();
    EXPECT_FALSE(animator->Play("Missing"));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiTemplates, TheWidgetGalleryLoadsCleanlyAndDrawsEveryWidget) {
    // Starts before the load so that messages logged while the scene is read are counted too.
    engine::LogCapture log;
    auto loaded = engine::SceneManager::LoadSceneNow("WidgetGallery");
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* password = canvas->transform()->Find("Password/Text")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(password->text, "*******");
    const UiDrawList* list = UiSystem::BuildDrawList(1280, 720);
    EXPECT_GT(list->commands.size(), 1u);
    // At four vertices a quad, this asks for more than 40 quads.
    EXPECT_GT(list->vertices.size(), 4u * 40);
    // The tips canvas sorts above the main one.
    EXPECT_EQ(UiSystem::Raycast({640, 60 + 10})->name(), "title");
}

}  // namespace
}  // namespace uitest
