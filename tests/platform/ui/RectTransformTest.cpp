#include "platform/ui/RectTransform.h"

#include "UiFixture.h"

namespace uitest {
namespace {

using engine::ui::CanvasScaler;
using engine::ui::ScaleMode;

class RectLayout : public UiFixture {};

struct ScreenCase {
    int width, height;
    ScaleMode mode;
    float match;
    float expectedScale;
};

// A reference resolution of 800 × 600: the scale follows width, height or
// their logarithmic blend; constant pixel size takes the scale factor as it is.
TEST_F(RectLayout, PinnedAndStretchedRectanglesAtSeveralScreenSizesAndScalerModes) {
    const ScreenCase cases[] = {
        {800, 600, ScaleMode::ScaleWithScreenSize, 0, 1.0f},
        {1600, 1200, ScaleMode::ScaleWithScreenSize, 0, 2.0f},
        {1600, 600, ScaleMode::ScaleWithScreenSize, 1, 1.0f},
        {1600, 300, ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f},  // 2× wide, ½ high
        {1280, 720, ScaleMode::ScaleWithScreenSize, 0, 1.6f},
        {1280, 720, ScaleMode::ConstantPixelSize, 0, 1.5f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Restart();
        engine::ui::UiSystem::Reset();
        engine::Screen::SetSize(c.width, c.height);
        RectTransform* canvas = NewCanvas("Canvas");
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->referenceResolution = {800, 600};
        scaler->matchWidthOrHeight = c.match;
        scaler->scaleFactor = 1.5f;
        // 100 × 50 pinned to the bottom-left corner, 10 units in.
        RectTransform* corner =
            Pinned(NewRect("Corner", canvas), {0, 0}, {0, 0}, {10, 10}, {100, 50});
        // Stretched across the top, 20 units high, 5 units margin left and right.
        RectTransform* bar = NewRect("Bar", canvas);
        bar->anchorMin = {0, 1};
        bar->anchorMax = {1, 1};
        bar->pivot = {0.5f, 1};
        bar->SetSizeDelta({-10, 20});
        // Centred, pivot top-right, 40 × 40, moved up 30.
        RectTransform* mid =
            Pinned(NewRect("Mid", canvas), {0.5f, 0.5f}, {1, 1}, {0, 30}, {40, 40});
        Layout();

        float s = c.expectedScale;
        float W = static_cast<float>(c.width);
        float H = static_cast<float>(c.height);
        EXPECT_NEAR(canvas->gameObject()->GetComponent<engine::ui::Canvas>()->scaleFactor(), s,
                    1e-4f);
        ExpectRect(canvas->worldRect(), 0, 0, W, H);
        ExpectRect(corner->worldRect(), 10 * s, 10 * s, 100 * s, 50 * s);
        ExpectRect(bar->worldRect(), 5 * s, H - 20 * s, W - 10 * s, 20 * s);
        ExpectRect(mid->worldRect(), W / 2 - 40 * s, H / 2 + 30 * s - 40 * s, 40 * s, 40 * s);
        // The local size of a stretched rectangle follows the canvas.
        EXPECT_NEAR(bar->rect().width, W / s - 10, 1e-3f);
    }
}

TEST_F(RectLayout, ChildrenFollowTheirParentsPivotAndScale) {
    engine::Screen::SetSize(1000, 1000);
    RectTransform* canvas = NewCanvas("Canvas");
    RectTransform* panel =
        Pinned(NewRect("Panel", canvas), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    panel->SetLocalScale({2, 2, 1});
    RectTransform* fill = NewRect("Fill", panel);
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0.5f, 1};
    fill->SetSizeDelta({0, 0});
    Layout();
    ExpectRect(panel->worldRect(), 300, 400, 400, 200);
    ExpectRect(fill->worldRect(), 300, 400, 200, 200);
}

TEST_F(RectLayout, LocalPositionAndOffsetsSetFromCodeMoveTheRectangle) {
    engine::Screen::SetSize(800, 600);
    RectTransform* canvas = NewCanvas("Canvas");
    RectTransform* box = Pinned(NewRect("Box", canvas), {0, 0}, {0.5f, 0.5f}, {50, 50}, {20, 20});
    Layout();
    ExpectRect(box->worldRect(), 40, 40, 20, 20);
    // The local position is relative to the canvas's centre; parking a panel far
    // off screen works through it.
    EXPECT_NEAR(box->localPosition().x, -350, 1e-3f);
    box->SetLocalPosition({0, 9999, 0});
    EXPECT_NEAR(box->anchoredPosition().x, 400, 1e-3f);
    Layout();
    ExpectRect(box->worldRect(), 390, 300 + 9999 - 10, 20, 20);

    // Offsets of zero on stretched anchors fill the parent exactly.
    RectTransform* page = Pinned(NewRect("Page", canvas), {0, 0}, {0.5f, 0.5f}, {3, 3}, {7, 7});
    page->anchorMin = {0, 0};
    page->anchorMax = {1, 1};
    page->SetLocalPosition({0, 0, 0});
    page->SetOffsetMin({0, 0});
    page->SetOffsetMax({0, 0});
    Layout();
    ExpectRect(page->worldRect(), 0, 0, 800, 600);

    // A screen resize keeps a corner-pinned element in its corner.
    engine::Screen::SetSize(1000, 700);
    Layout();
    EXPECT_NEAR(box->worldRect().x, 390, 1e-3f);
    box->SetAnchoredPosition({50, 50});
    Layout();
    ExpectRect(box->worldRect(), 40, 40, 20, 20);
}

// A clone of a laid-out element keeps its place relative to its anchors under
// a parent of another size; its local position (what the first layout wrote)
// is not taken for one set from outside. One moved from outside and not yet
// laid out moves its clone the same way.
TEST_F(RectLayout, ACloneUnderAnotherParentKeepsItsAnchoredPosition) {
    engine::Screen::SetSize(800, 600);
    RectTransform* canvas = NewCanvas("Canvas");
    RectTransform* small =
        Pinned(NewRect("Small", canvas), {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {200, 100});
    RectTransform* large =
        Pinned(NewRect("Large", canvas), {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {400, 300});
    RectTransform* item = Pinned(NewRect("Item", small), {0, 0}, {0, 0}, {10, 20}, {50, 50});
    Layout();
    ExpectRect(item->worldRect(), 110, 270, 50, 50);

    auto* copy =
        static_cast<RectTransform*>(engine::Instantiate(*item->gameObject(), large)->transform());
    Layout();
    EXPECT_NEAR(copy->anchoredPosition().x, 10, 1e-3f);
    EXPECT_NEAR(copy->anchoredPosition().y, 20, 1e-3f);
    ExpectRect(copy->worldRect(), 360, 170, 50, 50);

    item->SetLocalPosition({0, 0, 0});  // the middle of Small, adopted at the next layout
    auto* moved =
        static_cast<RectTransform*>(engine::Instantiate(*item->gameObject(), small)->transform());
    Layout();
    ExpectRect(item->worldRect(), 200, 300, 50, 50);
    ExpectRect(moved->worldRect(), 200, 300, 50, 50);
}

}  // namespace
}  // namespace uitest
