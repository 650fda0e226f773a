// Layout and draw-list building of 500 interface widgets per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

using namespace engine::ui;

// Makes an object whose transform is a RectTransform from the start, which is what makes the cast
// at the end valid. A null parent puts the object at the root of the active scene; otherwise the
// parent decides and no scene is passed. Activation is refreshed only once the object has its
// place in the hierarchy.
engine::ui::RectTransform* NewRect(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object =
        engine::World::NewObject(name, &engine::ComponentTypeOf<RectTransform>());
    engine::World::Attach(*object, parent,
                          parent != nullptr ? nullptr : engine::World::ActiveSceneOrDefault());
    engine::World::RefreshActivation(*object);
    return static_cast<RectTransform*>(object->transform());
}

// 250 buttons in a grid, each an image with a text label: 500 widgets.
void BuildScreen() {
    engine::Engine::Reset();
    UiSystem::Reset();
    // Has to come before the canvas, which has no parent and so goes into the active scene.
    engine::SceneManager::CreateScene("Bench");
    RectTransform* canvas = NewRect("Canvas", nullptr);
    canvas->gameObject()->AddComponent<Canvas>();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // Equal to the size passed to BuildDrawList, so the scale comes to 1 and the sizes below are
    // in pixels.
    scaler->referenceResolution = {1280, 720};
    RectTransform* grid = NewRect("Grid", canvas);
    // Anchors on the parent's corners with no size delta make the grid fill the canvas; each label
    // fills its button the same way.
    grid->anchorMin = {0, 0};
    grid->anchorMax = {1, 1};
    grid->SetSizeDelta({0, 0});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    // With the spacing, 17 columns take 17 * 74 - 4 = 1254 of the 1280 width. Filled row by row,
    // 250 cells then need 15 rows, 15 * 34 - 4 = 506 high, which fits in 720.
    layout->cellSize = {70, 30};
    layout->spacing = {4, 4};
    for (int i = 0; i < 250; ++i) {
        RectTransform* button = NewRect("Button" + std::to_string(i), grid);
        auto* image = button->gameObject()->AddComponent<Image>();
        button->gameObject()->AddComponent<Button>()->targetGraphic = image;
        RectTransform* label = NewRect("Text", button);
        label->anchorMin = {0, 0};
        label->anchorMax = {1, 1};
        label->SetSizeDelta({0, 0});
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = "Item " + std::to_string(i);
        text->alignment = TextAnchor::MiddleCenter;
    }
}

void BM_UiLayoutAndDraw500Widgets(benchmark::State& state) {
    BuildScreen();
    UiSystem::BuildDrawList(1280, 720);  // glyphs rasterised once, outside the timing
    std::size_t vertices = 0;
    for (auto _ : state) {
        // No widget changes between iterations, so this is the cost of building an unchanged
        // screen again.
        const UiDrawList* list = UiSystem::BuildDrawList(1280, 720);
        // Overwritten, not summed: the counter shows the size of one frame's list.
        vertices = list->vertices.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    engine::Engine::Reset();
    UiSystem::Reset();
}
BENCHMARK(BM_UiLayoutAndDraw500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
