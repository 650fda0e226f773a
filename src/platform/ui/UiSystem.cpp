/*
 * Keeps the registered canvases and walks their object trees depth first to place rectangles, to
 * fill the draw list or to find the element under a point. ProcessInput lays out first, then
 * hit-tests the pointers and turns the difference from their stored state into enter, exit, down,
 * up, click and drag events. BuildDrawList lays out again, so what handlers changed is placed
 * before it is drawn. The hit walk visits objects in the reverse of the drawing order, so the
 * front one wins. It reads the rectangles of the last layout and places nothing itself.
 */
#include "platform/ui/UiSystem.h"

// Sections: state; layout; drawing; hit tests; pointer input; selection.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteCache.h"

namespace engine::ui {

// ---- state ----

namespace {

// What one pointer did up to its previous processed frame. Events come from comparing this with
// the current target and position, so position must stay old until the frame's events are sent.
struct PointerState {
    Ref<GameObject> hovered;
    Ref<GameObject> pressed;
    Vector2 position = {0, 0};
    Vector2 pressPosition = {0, 0};
};

struct State {
    std::vector<Ref<Canvas>> canvases;
    std::uint64_t nextEnableOrder = 1;
    UiDrawList drawList;
    UiDrawBuilder builder;
    // Keyed by finger id, with -1 for the mouse. A finger's entry goes when its touch ends; the
    // mouse's stays until Reset.
    std::map<int, PointerState> pointers;
    Ref<GameObject> selected;
    // Starts at the largest value, so that frame 0 does not look processed already.
    std::uint64_t processedFrame = ~std::uint64_t{0};
    // The canvas lists of the passes, kept between frames. Layout and the
    // hit test call no game code, so they never nest; drawing runs layout
    // first, hence a list of its own.
    std::vector<Canvas*> layoutCanvases;
    std::vector<Canvas*> drawCanvases;
    std::vector<Canvas*> hitCanvases;
};

// Built on first use, so code that registers a canvas during static initialization in another file
// still finds it constructed.
State& S() {
    static State state;
    return state;
}

// What the passes need of one object's components, found in one scan.
struct NodeParts {
    CanvasGroup* group = nullptr;
    bool mask = false;
    LayoutGroup* layout = nullptr;
    InputField* input = nullptr;
    bool hasGraphic = false;
};

// Disabled, destroyed and non-Behaviour components count for nothing here. With duplicates the
// first CanvasGroup and the first LayoutGroup win, but the last InputField does. Slot 0 is left
// out, as in the other component walks below.
NodeParts ScanParts(const GameObject& object) {
    NodeParts parts;
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b == nullptr || !b->enabled() || c->IsDestroyed()) {
            continue;
        }
        if (dynamic_cast<Graphic*>(c) != nullptr) {
            parts.hasGraphic = true;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
            parts.group = parts.group != nullptr ? parts.group : g;
        } else if (dynamic_cast<RectMask2D*>(c) != nullptr) {
            parts.mask = true;
        } else if (auto* l = dynamic_cast<LayoutGroup*>(c)) {
            parts.layout = parts.layout != nullptr ? parts.layout : l;
        } else if (auto* f = dynamic_cast<InputField*>(c)) {
            parts.input = f;
        }
    }
    return parts;
}

}  // namespace

// Drops empty references and any earlier entry of the same canvas before adding it, so a canvas is
// listed once at most. Registering again gives it a new, higher number and so moves it on top of
// canvases with an equal sortingOrder.
void UiSystem::RegisterCanvas(Canvas& canvas) {
    auto& list = S().canvases;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; }),
               list.end());
    canvas.enableOrder_ = S().nextEnableOrder++;
    list.emplace_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
    auto& list = S().canvases;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; }),
               list.end());
}

// Canvases that are not roots are left out because the walks reach their objects as children of
// the root.
void UiSystem::SortedCanvases(std::vector<Canvas*>& sorted) {
    sorted.clear();
    for (const Ref<Canvas>& ref : S().canvases) {
        Canvas* canvas = ref.get();
        if (canvas != nullptr && canvas->isActiveAndEnabled() &&
            canvas->rectTransform() != nullptr && canvas->isRootCanvas()) {
            sorted.push_back(canvas);
        }
    }
    std::sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        // std::sort is not stable, so ties need this second key. Canvases with (sortingOrder,
        // enableOrder_) of (0, 3), (5, 1) and (0, 2) come out as (0, 2), (0, 3), (5, 1).
        return a->enableOrder_ < b->enableOrder_;
    });
}

// nextEnableOrder is not rewound; only the relative order of the numbers matters.
void UiSystem::Reset() {
    State& s = S();
    s.canvases.clear();
    s.pointers.clear();
    s.selected = nullptr;
    s.drawList.Clear();
    s.processedFrame = ~std::uint64_t{0};
    Font::Reset();
    SpriteCache::Reset();
}

// ---- layout ----

namespace {

// Works from the parent down, since Place needs the parent's finished rectangle, pivot and scale.
// A child without a RectTransform is skipped together with everything below it.
void LayoutChildren(RectTransform& node) {
    for (Transform* child : node.children()) {
        if (!child->gameObject()->activeSelf()) {
            continue;
        }
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt == nullptr) {
            continue;
        }
        rt->Place(node.laidOutRect(), node.screenPivot(), node.worldScale());
        NodeParts parts = ScanParts(*rt->gameObject());
        // Arrange has to run after this node is placed, because it works on the node's new
        // rectangle, and before the recursion, which places the children.
        if (parts.layout != nullptr) {
            parts.layout->Arrange(*rt);
        }
        LayoutChildren(*rt);
    }
}

}  // namespace

// A canvas without an enabled CanvasScaler uses scale 1, so its units are pixels.
void UiSystem::Layout(int screenWidth, int screenHeight) {
    std::vector<Canvas*>& canvases = S().layoutCanvases;
    SortedCanvases(canvases);
    for (Canvas* canvas : canvases) {
        float scale = 1.0f;
        if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
            scale = scaler->ComputeScaleFactor(screenWidth, screenHeight);
        }
        canvas->scaleFactor_ = scale;
        RectTransform& root = *canvas->rectTransform();
        Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
        // The root's size is in canvas units, its centre in pixels. A 1920 x 1080 screen at scale
        // 2 gives a root of 960 x 540 units centred on pixel (960, 540).
        root.PlaceAsRoot(screen / scale, screen * 0.5f, scale);
        NodeParts parts = ScanParts(*root.gameObject());
        if (parts.layout != nullptr) {
            parts.layout->Arrange(root);
        }
        LayoutChildren(root);
    }
}

// ---- drawing ----

namespace {

// Rounds outwards so that partly covered pixels stay inside: x from 10.4 to 30.6 becomes 10 to 31,
// a width of 21. The minimum of 1 keeps a very thin clip from turning into an empty one.
UiClipRect ToClip(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x));
    int y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.xMax()));
    int y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
}

// Draws the object's graphics, then its children, then the caret. Alpha and clip are passed by
// value, so what a group or mask changes holds for its own subtree and does not leak to siblings.
void DrawNode(GameObject& object, float alpha, bool clipped, Rect clip, UiDrawBuilder& builder) {
    NodeParts parts = ScanParts(object);
    if (parts.group != nullptr) {
        // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. With
        // ignoreParentGroups the inner group starts afresh at 0.5.
        alpha = parts.group->ignoreParentGroups ? parts.group->alpha : alpha * parts.group->alpha;
        if (alpha <= 0) {
            return;
        }
    }
    auto* rt = dynamic_cast<RectTransform*>(object.transform());
    if (parts.mask && rt != nullptr) {
        // Nested masks can only shrink the visible area. Once nothing is left of it, the subtree
        // is skipped.
        clip = clipped ? Rect::Intersect(clip, rt->worldRect()) : rt->worldRect();
        clipped = true;
        if (clip.width <= 0 || clip.height <= 0) {
            return;
        }
    }
    // Set for each node, because the builder still holds the clip of whatever was drawn before.
    builder.SetClip(clipped ? ToClip(clip) : UiClipRect{});
    if (parts.hasGraphic) {
        for (std::size_t i = 1; i < object.componentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(object.GetComponentAt(i));
            if (g != nullptr && g->enabled() && !g->IsDestroyed()) {
                g->Populate(builder, alpha);
            }
        }
    }
    for (Transform* child : object.transform()->children()) {
        GameObject& c = *child->gameObject();
        if (c.activeSelf() && !c.IsDestroyed()) {
            DrawNode(c, alpha, clipped, clip, builder);
        }
    }
    // The caret comes after the children so that it lies over them. They may have left another
    // clip in the builder, so this node's is set again.
    if (parts.input != nullptr) {
        builder.SetClip(clipped ? ToClip(clip) : UiClipRect{});
        parts.input->PopulateCaret(builder, alpha);
    }
}

}  // namespace

// The list lives in the shared state and is filled anew on each call, which is why the returned
// pointer must not be kept across calls.
const UiDrawList* UiSystem::BuildDrawList(int screenWidth, int screenHeight) {
    Layout(screenWidth, screenHeight);
    State& s = S();
    s.builder.Begin(s.drawList);
    SortedCanvases(s.drawCanvases);
    for (Canvas* canvas : s.drawCanvases) {
        DrawNode(*canvas->gameObject(), 1.0f, false, Rect{}, s.builder);
    }
    return &s.drawList;
}

// ---- hit tests ----

namespace {

// Returns the frontmost hit in this subtree. Children are tried before the object itself and in
// reverse order, since later siblings and children are drawn on top. An object's own rectangle
// does not limit its children; only masks do.
GameObject* HitNode(GameObject& object, Vector2 point, bool blocked, bool clipped, Rect clip) {
    NodeParts parts = ScanParts(object);
    if (parts.group != nullptr) {
        // A blocked group does not end the walk, because a group further down may set
        // ignoreParentGroups and take hits again.
        blocked = parts.group->ignoreParentGroups ? !parts.group->blocksRaycasts
                                                  : blocked || !parts.group->blocksRaycasts;
    }
    auto* rt = dynamic_cast<RectTransform*>(object.transform());
    if (parts.mask && rt != nullptr) {
        clip = clipped ? Rect::Intersect(clip, rt->worldRect()) : rt->worldRect();
        clipped = true;
        if (!clip.Contains(point)) {
            // A point outside the mask misses the whole subtree, including children that reach
            // beyond the masked rectangle.
            return nullptr;
        }
    }
    const auto& children = object.transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& c = *(*it)->gameObject();
        if (c.activeSelf() && !c.IsDestroyed()) {
            if (GameObject* hit = HitNode(c, point, blocked, clipped, clip)) {
                return hit;
            }
        }
    }
    if (blocked || !parts.hasGraphic || rt == nullptr || !rt->worldRect().Contains(point)) {
        return nullptr;
    }
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(object.GetComponentAt(i));
        if (g != nullptr && g->enabled() && g->raycastTarget && !g->IsDestroyed()) {
            return &object;
        }
    }
    return nullptr;
}

}  // namespace

GameObject* UiSystem::Raycast(Vector2 screenPoint) {
    std::vector<Canvas*>& canvases = S().hitCanvases;
    SortedCanvases(canvases);
    // Last drawn is on top, so the sorted list is read backwards.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = HitNode(*(*it)->gameObject(), screenPoint, false, false, Rect{})) {
            return hit;
        }
    }
    return nullptr;
}

// Asks for a raw hit, without looking for a handler, so a plain graphic that handles no events
// also counts. Any negative id means the mouse.
bool UiSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId < 0) {
        Vector3 mouse = Input::mousePosition();
        return Raycast({mouse.x, mouse.y}) != nullptr;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch touch = Input::GetTouch(i);
        if (touch.fingerId == pointerId) {
            return Raycast(touch.position) != nullptr;
        }
    }
    return false;
}

// ---- pointer input ----

namespace {

enum class PointerEventKind { Enter, Exit, Down, Up, Click, Drag };

// A handler that is not a Behaviour has no enabled flag and counts as enabled.
bool HasHandler(const GameObject& object) {
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (dynamic_cast<PointerHandler*>(c) == nullptr || c->IsDestroyed()) {
            continue;
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b == nullptr || b->enabled()) {
            return true;
        }
    }
    return false;
}

// The object that receives the events of a hit: the hit or its nearest
// ancestor with a handler.
GameObject* HandlerTarget(GameObject* hit) {
    for (Transform* t = hit != nullptr ? hit->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (HasHandler(*t->gameObject())) {
            return t->gameObject();
        }
    }
    return nullptr;
}

// Delivers one event to every active handler on the object, not just the first. The reference
// taken here ends the loop if the object goes away during a handler, and each handler runs in a
// SafeCall of its own.
void Send(GameObject* object, PointerEventKind kind, const PointerEventData& data) {
    if (object == nullptr || object->IsDestroyed()) {
        return;
    }
    Ref<GameObject> keep(object);
    // Handlers may add or remove components; walk by index and re-check.
    for (std::size_t i = 1; keep && i < object->componentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        auto* handler = dynamic_cast<PointerHandler*>(c);
        if (handler == nullptr || c->IsDestroyed()) {
            continue;
        }
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled()) {
            continue;
        }
        World::SafeCall(*c, "a pointer event", [&] {
            switch (kind) {
                case PointerEventKind::Enter:
                    handler->OnPointerEnter(data);
                    break;
                case PointerEventKind::Exit:
                    handler->OnPointerExit(data);
                    break;
                case PointerEventKind::Down:
                    handler->OnPointerDown(data);
                    break;
                case PointerEventKind::Up:
                    handler->OnPointerUp(data);
                    break;
                case PointerEventKind::Click:
                    handler->OnPointerClick(data);
                    break;
                case PointerEventKind::Drag:
                    handler->OnDrag(data);
                    break;
            }
        });
    }
}

// The delta is measured from state.position, the place at the previous frame. Going from (100, 50)
// to (104, 50) gives (4, 0).
PointerEventData MakeData(int id, const PointerState& state, Vector2 position) {
    return {id, position, position - state.position, state.pressPosition};
}

// Sends Exit to the old object before Enter to the new one, and nothing while the target stays the
// same. A null target only leaves.
void UpdateHover(int id, PointerState& state, GameObject* target, Vector2 position) {
    GameObject* current = state.hovered.get();
    if (current == target) {
        return;
    }
    PointerEventData data = MakeData(id, state, position);
    state.hovered = target;
    Send(current, PointerEventKind::Exit, data);
    Send(target, PointerEventKind::Enter, data);
}

// pressPosition is stored before MakeData so that the Down event already carries it.
void Press(int id, PointerState& state, GameObject* target, Vector2 position) {
    state.pressPosition = position;
    state.pressed = target;
    GameObject* selectable = nullptr;
    if (target != nullptr && target->GetComponent<Selectable>() != nullptr) {
        selectable = target;
    }
    // Selection moves before Down is sent. Pressing empty space, or a target without a Selectable,
    // clears it.
    UiSystem::SetSelectedGameObject(selectable);
    Send(target, PointerEventKind::Down, MakeData(id, state, position));
}

// Up goes to the object that was pressed, even if the pointer has since left it. Click follows
// only if the pointer is still over that same object and mayClick holds, which is false for a
// cancelled touch.
void Release(int id, PointerState& state, GameObject* target, Vector2 position, bool mayClick) {
    GameObject* pressed = state.pressed.get();
    state.pressed = nullptr;
    PointerEventData data = MakeData(id, state, position);
    Send(pressed, PointerEventKind::Up, data);
    if (mayClick && pressed != nullptr && pressed == target) {
        Send(pressed, PointerEventKind::Click, data);
    }
}

// Drags go to the pressed object wherever the pointer is, and a pointer at rest sends none.
void Dragging(int id, PointerState& state, Vector2 position) {
    if (state.pressed && position != state.position) {
        Send(state.pressed.get(), PointerEventKind::Drag, MakeData(id, state, position));
    }
}

}  // namespace

void UiSystem::ProcessInput() {
    State& s = S();
    if (s.processedFrame == Time::frameCount()) {
        return;
    }
    // Marked before any handler runs, so a nested call in the same frame returns at once instead
    // of sending the events twice.
    s.processedFrame = Time::frameCount();
    // The hit tests below need rectangles that match this frame's screen size and hierarchy.
    Layout(Screen::width(), Screen::height());

    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch touch = Input::GetTouch(i);
        int id = touch.fingerId;
        PointerState& state = s.pointers[id];
        // A new finger has no previous position; starting from its own makes the first delta zero
        // rather than a jump from (0, 0).
        if (touch.phase == TouchPhase::Began) {
            state.position = touch.position;
        }
        GameObject* target = HandlerTarget(Raycast(touch.position));
        switch (touch.phase) {
            case TouchPhase::Began:
                UpdateHover(id, state, target, touch.position);
                Press(id, state, target, touch.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                UpdateHover(id, state, target, touch.position);
                Dragging(id, state, touch.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // Release comes before the hover is cleared, so a tap ends with Up, Click, Exit in
                // that order.
                Release(id, state, target, touch.position, touch.phase == TouchPhase::Ended);
                // A lifted finger hovers nothing.
                UpdateHover(id, state, nullptr, touch.position);
                break;
        }
        // Moved on only after the events, whose deltas need the old position.
        state.position = touch.position;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // The reference state is dead after this; nothing below in the loop may use it.
            s.pointers.erase(id);
        }
    }

    if (Input::mousePresent()) {
        constexpr int kMouse = -1;
        Vector3 m = Input::mousePosition();
        Vector2 position{m.x, m.y};
        PointerState& state = s.pointers[kMouse];
        GameObject* target = HandlerTarget(Raycast(position));
        // Unlike a finger, the mouse hovers without a button held.
        UpdateHover(kMouse, state, target, position);
        if (Input::GetMouseButtonDown(0)) {
            Press(kMouse, state, target, position);
        }
        if (Input::GetMouseButton(0)) {
            Dragging(kMouse, state, position);
        }
        // Checked after the press, so a button that went down and up within one frame still gives
        // Down, Up and Click.
        if (Input::GetMouseButtonUp(0)) {
            Release(kMouse, state, target, position, true);
        }
        state.position = position;
    }
}

// ---- selection ----

GameObject* UiSystem::selectedGameObject() {
    return S().selected.get();
}

// Selecting the selected object again calls nothing. Otherwise the old control's OnDeselect runs
// before the new one's OnSelect.
void UiSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = S().selected.get();
    if (previous == object) {
        return;
    }
    // Stored before the callbacks, so one that asks for the selection sees the new object.
    S().selected = object;
    if (previous != nullptr) {
        if (auto* s = previous->GetComponent<Selectable>()) {
            s->OnDeselect();
        }
    }
    if (object != nullptr) {
        if (auto* s = object->GetComponent<Selectable>()) {
            s->OnSelect();
        }
    }
}

}  // namespace engine::ui
