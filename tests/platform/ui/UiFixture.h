/*
 * Resets UiSystem around each test and offers helpers that build canvases and rectangles, run a
 * layout and compare the result. A test sets the screen size, makes a canvas, hangs rectangles
 * under it and calls Layout, which works out the world rectangles that ExpectRect then checks.
 */
#pragma once

// Interface tests build canvases in code on top of the engine fixture; the
// interface's own process state (canvases, pointers, fonts) is reset too.

#include <string>

#include "platform/host/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace uitest {

using engine::Vector2;
using engine::ui::RectTransform;

class UiFixture : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ui::UiSystem::Reset();
    }
    void TearDown() override {
        // The reverse of SetUp: the interface is reset while the engine fixture is still up.
        engine::ui::UiSystem::Reset();
        EngineFixture::TearDown();
    }

    // An active object with a rectangle, under the parent or as a scene root.
    static RectTransform* NewRect(const std::string& name, engine::Transform* parent = nullptr) {
        // Naming RectTransform as the transform type is what makes the cast at the end valid.
        engine::GameObject* object =
            engine::World::NewObject(name, &engine::ComponentTypeOf<RectTransform>());
        engine::World::Attach(*object, parent,
                              parent != nullptr ? nullptr : engine::World::ActiveSceneOrDefault());
        engine::World::RefreshActivation(*object);
        return static_cast<RectTransform*>(object->transform());
    }

    static RectTransform* NewCanvas(const std::string& name, int sortingOrder = 0) {
        RectTransform* rt = NewRect(name);
        rt->gameObject()->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
        return rt;
    }

    static RectTransform* Pinned(RectTransform* rt, Vector2 anchor, Vector2 pivot, Vector2 position,
                                 Vector2 size) {
        // With both anchors on one point the size delta is the size itself, and the position is
        // the pivot's offset from that point: at anchor and pivot (0, 0), position (10, 10) and
        // size 100 × 50 cover x 10 to 110 and y 10 to 60.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }

    static void AddEventSystem() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }

    static void Layout() {
        engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
    }
};

inline void ExpectRect(const engine::ui::Rect& r, float x, float y, float w, float h) {
    // EXPECT rather than ASSERT lets all four values be reported at once; the tolerance absorbs
    // rounding in shares such as 110 / 3.
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace uitest
