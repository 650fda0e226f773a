/*
 * Lets the user pick one of `options` through a list of scene objects that is built on opening and
 * destroyed on closing. Show puts a blocker and the list under the outermost canvas; the
 * DropdownItem components on them report clicks back, to Hide for the blocker and to OnItemClicked
 * for a row. Set clamps a new value, refreshes the caption and, if asked, tells the listeners.
 * list_, blocker_ and content_ tie the open list to this control, and Update uses them to scroll
 * it.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Dropdown)

namespace {

RectTransform* NewRectChild(const std::string& name, Transform* parent) {
    GameObject* object = World::NewObject(name, &ComponentTypeOf<RectTransform>());
    // Attached before the refresh, so that activation is worked out under the new parent.
    World::Attach(*object, parent, nullptr);
    World::RefreshActivation(*object);
    return static_cast<RectTransform*>(object->transform());
}

}  // namespace

void Dropdown::Fields(FieldVisitor& visitor) {
    Selectable::Fields(visitor);
    visitor.Field("options", options);
    visitor.Field("value", value_);
    visitor.Field("captionText", captionText);
    visitor.Field("itemHeight", itemHeight);
    visitor.Field("listHeight", listHeight);
    visitor.Field("itemFontSize", itemFontSize);
    visitor.Field("listColor", listColor);
    visitor.Field("itemColor", itemColor);
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, not under this control, so it has to be removed
    // explicitly.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::Set(int value, bool notify) {
    // With three options, 7 becomes 2 and -4 becomes 0. Empty options are handled apart because
    // std::clamp needs a lower bound no greater than the upper one.
    int clamped = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    // Compared after clamping, so asking for 7 while the last of three options is selected raises
    // nothing.
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    RefreshShownValue();
    if (notify) {
        onValueChanged.Raise(value_);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options.push_back({text});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Set directly, so clearing does not raise onValueChanged even if the value was not 0.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.get()) {
        // `options` can be edited from outside and value_ goes through the field visitor
        // unclamped, so the range is checked here; an invalid value shows an empty caption.
        bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
        caption->text = valid ? options[static_cast<std::size_t>(value_)].text : std::string();
    }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (isExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (isExpanded() || self == nullptr || canvas == nullptr) {
        return;
    }
    // The list hangs under the root canvas, last, so it draws over everything
    // there; a transparent blocker under it takes clicks elsewhere.
    for (Canvas* c = canvas; c != nullptr;) {
        canvas = c;
        // Searching on from the parent moves past the canvas just found; the last one found is the
        // outermost.
        Transform* up = c->transform()->parent();
        c = up != nullptr ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    }
    auto* root = static_cast<RectTransform*>(canvas->transform());

    RectTransform* blocker = NewRectChild("Blocker", root);
    blocker->anchorMin = {0, 0};
    blocker->anchorMax = {1, 1};
    blocker->SetSizeDelta({0, 0});
    auto* shade = blocker->gameObject()->AddComponent<Image>();
    // Invisible, but still a graphic with raycastTarget on, which is what lets it take the click.
    shade->color = Color::clear();
    // The index keeps its default of -1, which DropdownItem treats as a request to close.
    blocker->gameObject()->AddComponent<DropdownItem>()->owner = this;
    blocker_ = blocker->gameObject();

    // Place the list's top-left at the control's bottom-left, in canvas units.
    Rect own = self->worldRect();
    Vector2 topLeft = root->ScreenToLocal({own.x, own.y});
    // The world rectangle is in screen pixels; dividing by the root's scale gives canvas units,
    // and the floor avoids a division by zero.
    float width = own.width / std::max(root->worldScale().x, 1e-6f);
    float fullHeight = itemHeight * static_cast<float>(options.size());
    // With the default sizes, three options make a list 84 units high, while ten need 280 and are
    // cut to 150.
    float height = std::min(listHeight, fullHeight);

    RectTransform* list = NewRectChild("Dropdown List", root);
    list->pivot = {0, 1};
    list->SetSizeDelta({width, height});
    list->SetAnchoredPosition(topLeft);
    list->gameObject()->AddComponent<Image>()->color = listColor;
    list->gameObject()->AddComponent<RectMask2D>();
    list_ = list->gameObject();

    RectTransform* content = NewRectChild("Content", list);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    // The top edge is the origin, so position 0 shows the first row and a larger y moves the rows
    // up.
    content->pivot = {0.5f, 1};
    content->SetSizeDelta({0, fullHeight});
    content_ = content;

    // Rows are a snapshot of `options`; later edits show only when the list is opened again.
    for (std::size_t i = 0; i < options.size(); ++i) {
        RectTransform* item =
            NewRectChild("Item " + std::to_string(i) + ": " + options[i].text, content);
        item->anchorMin = {0, 1};
        item->anchorMax = {1, 1};
        item->pivot = {0.5f, 1};
        item->SetSizeDelta({0, itemHeight});
        // Rows stack downwards from the top: at height 28, row 3 sits at -84.
        item->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* back = item->gameObject()->AddComponent<Image>();
        back->color = static_cast<int>(i) == value_ ? Color(0.85f, 0.9f, 1.0f, 1) : listColor;
        auto* handler = item->gameObject()->AddComponent<DropdownItem>();
        handler->owner = this;
        handler->index = static_cast<int>(i);

        RectTransform* label = NewRectChild("Item Label", item);
        label->anchorMin = {0, 0};
        label->anchorMax = {1, 1};
        label->SetSizeDelta({-16, 0});
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = options[i].text;
        text->fontSize = itemFontSize;
        text->color = itemColor;
        text->alignment = TextAnchor::MiddleLeft;
        // Leaves the row's Image as the pointer target, on the object that carries the
        // DropdownItem.
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) {
        Destroy(list);
    }
    if (GameObject* blocker = blocker_.get()) {
        Destroy(blocker);
    }
    // Clearing the references makes isExpanded() false at once, so a following Show can build a
    // new list.
    list_ = nullptr;
    blocker_ = nullptr;
    content_ = nullptr;
}

void Dropdown::Update() {
    RectTransform* content = content_.get();
    GameObject* list = list_.get();
    if (content == nullptr || list == nullptr) {
        return;
    }
    float scroll = Input::mouseScrollDelta().y;
    if (scroll == 0) {
        return;
    }
    auto* listRect = static_cast<RectTransform*>(list->transform());
    float overflow = std::max(0.0f, content->sizeDelta().y - listRect->sizeDelta().y);
    Vector2 at = content->anchoredPosition();
    // Wheel away from the user moves the items down, showing earlier ones.
    at.y = std::clamp(at.y - scroll * itemHeight, 0.0f, overflow);
    content->SetAnchoredPosition(at);
}

void Dropdown::OnItemClicked(int index) {
    // Closed first, so onValueChanged listeners already see the dropdown collapsed. Picking the
    // current option closes the list without an event.
    Hide();
    SetValue(index);
}

}  // namespace engine::ui
