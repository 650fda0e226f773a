/*
 * Finds the parts of an interface item on its root object and among the root's direct children,
 * and keeps references to them. A constructor stores the root and runs Init, and Clone goes
 * through that same constructor. The button variant runs the base Init first and then looks up its
 * own parts. A part that is not found leaves its reference null, so users test a reference before
 * they use it.
 */
#include "ui/UIObject.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UI.h"
#include "ui/UIItemCallback.h"

namespace game {

namespace {

// A direct child by name; nullptr when there is none.
engine::GameObject* Child(engine::GameObject* root, std::string_view name) {
    // Grandchildren are not searched, and when two children share a name the first in child order
    // wins.
    for (engine::Transform* child : root->transform()->children()) {
        if (child->gameObject()->name() == name) {
            return child->gameObject();
        }
    }
    return nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* root, std::string_view name) {
    // Null covers both cases: no such child, or a child that lacks the component.
    engine::GameObject* child = Child(root, name);
    return child != nullptr ? child->GetComponent<T>() : nullptr;
}

// A highlight is switched by its object, so that whatever it holds goes with it.
void SetHighlight(const engine::Ref<engine::ui::Image>& image, bool on) {
    if (engine::ui::Image* img = image.get()) {
        img->gameObject()->SetActive(on);
    }
}

}  // namespace

UIObject::UIObject(engine::GameObject* obj) : rootObj(obj) {
    Init();
}

void UIObject::Init() {
    engine::GameObject* root = rootObj.get();
    // Clearing matters when Init runs again after the root has gone: references from the earlier
    // run must not outlast it.
    if (root == nullptr) {
        rootT = nullptr;
        rectT = nullptr;
        imgRoot = nullptr;
        imgIcon = nullptr;
        label = nullptr;
        itemCallback = nullptr;
        return;
    }
    rootT = root->transform();
    // Null when the root has a plain transform; rootT is set either way.
    rectT = dynamic_cast<engine::ui::RectTransform*>(root->transform());
    imgRoot = root->GetComponent<engine::ui::Image>();
    imgIcon = ChildComponent<engine::ui::Image>(root, "Image");
    label = ChildComponent<engine::ui::Text>(root, "Text");
    // An existing callback is reused, so running Init again does not stack a second one on the
    // root.
    UIItemCallback* callback = root->GetComponent<UIItemCallback>();
    itemCallback = callback != nullptr ? callback : root->AddComponent<UIItemCallback>();
}

UIObject UIObject::Clone(engine::GameObject* source, const std::string& name,
                         const engine::Vector3& posOffset) {
    return UIObject(UI::Clone(source, name, posOffset));
}

void UIObject::Fields(engine::FieldVisitor& v) {
    v.Field("rootObj", rootObj);
    v.Field("rootT", rootT);
    v.Field("rectT", rectT);
    v.Field("imgRoot", imgRoot);
    v.Field("imgIcon", imgIcon);
    v.Field("label", label);
    v.Field("itemCallback", itemCallback);
}

// The base is default-constructed on purpose. Init called from UIObject's constructor would run
// UIObject::Init, because the button part does not exist yet at that point, and the button fields
// would stay empty.
UIButton::UIButton(engine::GameObject* obj) {
    rootObj = obj;
    Init();
}

void UIButton::Init() {
    UIObject::Init();
    engine::GameObject* root = rootObj.get();
    if (root == nullptr) {
        labelAlt = nullptr;
        labelAlt2 = nullptr;
        imgHoverHighlight = nullptr;
        imgDisHighlight = nullptr;
        imgHighlight = nullptr;
        button = nullptr;
        return;
    }
    labelAlt = ChildComponent<engine::ui::Text>(root, "TextAlt");
    labelAlt2 = ChildComponent<engine::ui::Text>(root, "TextAlt2");
    imgHoverHighlight = ChildComponent<engine::ui::Image>(root, "HoverHighlight");
    imgDisHighlight = ChildComponent<engine::ui::Image>(root, "DisableHighlight");
    imgHighlight = ChildComponent<engine::ui::Image>(root, "Highlight");
    button = root->GetComponent<engine::ui::Button>();
}

// The highlights go off before the root comes on, so they are not seen for a moment. imgHighlight
// is left alone, as its state belongs to whoever armed the button.
void UIButton::SetActive(bool flag) {
    if (flag) {
        SetHighlight(imgHoverHighlight, false);
        SetHighlight(imgDisHighlight, false);
    }
    if (engine::GameObject* root = rootObj.get()) {
        root->SetActive(flag);
    }
}

UIButton UIButton::Clone(engine::GameObject* source, const std::string& name,
                         const engine::Vector3& posOffset) {
    return UIButton(UI::Clone(source, name, posOffset));
}

void UIButton::Fields(engine::FieldVisitor& v) {
    // Fields is not virtual in these classes, so the base fields have to be visited by this
    // explicit call.
    UIObject::Fields(v);
    v.Field("labelAlt", labelAlt);
    v.Field("labelAlt2", labelAlt2);
    v.Field("imgHoverHighlight", imgHoverHighlight);
    v.Field("imgDisHighlight", imgDisHighlight);
    v.Field("imgHighlight", imgHighlight);
    v.Field("button", button);
}

}  // namespace game
