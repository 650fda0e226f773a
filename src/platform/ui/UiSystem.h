#pragma once

#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/UiDrawList.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

// The interface as a whole: layout of every enabled canvas, hit tests, the
// per-frame pointer input and the draw list handed to the renderer.
//
// Order: canvases by ascending sortingOrder (ties in enable order), and inside
// a canvas the hierarchy depth first, a parent before its children and
// siblings in order. Later means on top, for drawing and for hits alike.
class UiSystem {
  public:
    // Places every rectangle for a screen of this size in pixels.
    static void Layout(int screenWidth, int screenHeight);
    // Layout, then this frame's draw list: what the renderer draws over the
    // scene. Valid until the next call.
    static const UiDrawList* BuildDrawList(int screenWidth, int screenHeight);

    // The topmost element under a screen point that takes pointer input: an
    // active, enabled graphic with raycastTarget, not below a group that lets
    // the pointer through, inside every clipping mask above it. As of the
    // last layout; nullptr when there is none.
    static GameObject* Raycast(Vector2 screenPoint);
    // Whether the pointer with this id (-1 the mouse, else a touch's finger
    // id) is over such an element now. A finger counts until the frame after
    // its release; false for one that is not down.
    static bool IsPointerOverGameObject(int pointerId = -1);

    // The event system's step (EventSystem calls it once per frame).
    static void ProcessInput();

    // The element with keyboard focus (a pressed control), or nullptr.
    static GameObject* selectedGameObject();
    static void SetSelectedGameObject(GameObject* object);

    // Root canvases in drawing order, into `sorted` (emptied first).
    static void SortedCanvases(std::vector<Canvas*>& sorted);
    static void RegisterCanvas(Canvas& canvas);
    static void UnregisterCanvas(Canvas& canvas);

    // Forgets every canvas, pointer, cached font and image (test fixtures).
    static void Reset();
};

}  // namespace engine::ui
