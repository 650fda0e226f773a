/*
 * Reads the loaded scene's battle interface into plain strings, changing nothing but the layout.
 * ReadInterface returns early when there is neither a HUD nor a main controller; otherwise it
 * copies the HUD's labels, lays the interface out, tests the panels with OpenRoot and collects the
 * messages with VisibleMessages. The layout has to come before the panel tests, which compare
 * rectangles with the screen. OpenRoot learns a panel's root and canvas group through PanelFields,
 * without knowing the panel's class.
 */
#include "app/InterfaceReport.h"

#include <algorithm>
#include <cstring>

#include "platform/host/Screen.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIHUD.h"
#include "ui/UIMainControl.h"
#include "ui/UIMessage.h"

namespace game {

namespace {

std::string TextOf(const engine::Ref<engine::ui::Text>& label) {
    const engine::ui::Text* text = label.get();
    return text != nullptr ? text->text : std::string();
}

// Reads two reference fields of any component by their content names, so
// that panels of classes this file does not know are read the same way.
class PanelFields final : public engine::FieldVisitor {
  public:
    // Both stay null when the component has no such field or the reference is not set; OpenRoot
    // then falls back.
    engine::Object* root = nullptr;
    engine::Object* group = nullptr;

    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, double&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, engine::Vector2&) override {}
    void Visit(const char*, engine::Vector3&) override {}
    void Visit(const char*, engine::Vector4&) override {}
    void Visit(const char*, engine::Quaternion&) override {}
    void Visit(const char*, engine::Color&) override {}
    void VisitEnum(const char*, int&, const engine::EnumInfo&) override {}
    void VisitRecord(const char*, engine::RecordAccess&) override {}
    void VisitList(const char*, engine::ListAccess&) override {}
    void VisitRef(const char* name, engine::RefBase& ref, const engine::RefTarget&) override {
        if (name == nullptr) {
            return;
        }
        if (std::strcmp(name, "thisObj") == 0) {
            root = ref.GetObject();
        } else if (std::strcmp(name, "canvasGroup") == 0) {
            group = ref.GetObject();
        }
    }
};

// The panel's root when the panel is open, else nullptr.
engine::GameObject* OpenRoot(engine::Component& panel) {
    PanelFields fields;
    panel.Fields(fields);
    // A missing field and one of another type both come out null here, and the panel's own object
    // stands in.
    auto* root = dynamic_cast<engine::GameObject*>(fields.root);
    if (root == nullptr) {
        root = panel.gameObject();
    }
    if (root->IsDestroyed() || !root->activeInHierarchy()) {
        return nullptr;
    }
    auto* group = dynamic_cast<engine::ui::CanvasGroup*>(fields.group);
    if (group == nullptr) {
        group = root->GetComponent<engine::ui::CanvasGroup>();
    }
    // The negated form also counts an alpha that is not a number as closed.
    if (group != nullptr && !(group->alpha > 0)) {
        return nullptr;
    }
    // A root without a rectangle cannot be placed against the screen, so being active and not
    // faded out is enough.
    const auto* rect = dynamic_cast<engine::ui::RectTransform*>(root->transform());
    if (rect == nullptr) {
        return root;
    }
    const engine::ui::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                                  static_cast<float>(engine::Screen::height())};
    // A panel partly on screen counts as open; one that lies wholly outside leaves no width or no
    // height in common and counts as closed.
    const engine::ui::Rect seen = engine::ui::Rect::Intersect(rect->worldRect(), screen);
    return seen.width > 0 && seen.height > 0 ? root : nullptr;
}

// The stack's items on screen, in their order on the canvas: each new
// message is moved to the top.
std::vector<std::string> VisibleMessages() {
    const UIMessage* stack = UIMessage::instance.get();
    if (stack == nullptr) {
        return {};
    }
    std::vector<std::pair<int, std::string>> shown;
    for (const UIMsgItem& item : stack->msgList) {
        const engine::GameObject* object = item.rootObj.get();
        const engine::ui::CanvasGroup* group = item.canvasG.get();
        if (object == nullptr || object->IsDestroyed() || !object->activeInHierarchy() ||
            (group != nullptr && !(group->alpha > 0))) {
            continue;
        }
        shown.emplace_back(object->transform()->GetSiblingIndex(), TextOf(item.label));
    }
    // Sorted by sibling index alone: indexes 4, 2, 3 in the list come out as 2, 3, 4. Items that
    // share an index keep the list's order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& entry : shown) {
        texts.push_back(std::move(entry.second));
    }
    return texts;
}

}  // namespace

ReportInterface ReadInterface() {
    ReportInterface ui;
    UIHUD* hud = engine::FindObjectOfType<UIHUD>();
    // A scene with only the controller still counts as having an interface; its HUD labels then
    // stay empty.
    ui.present = hud != nullptr || engine::FindObjectOfType<UIMainControl>() != nullptr;
    if (!ui.present) {
        return ui;
    }
    if (hud != nullptr) {
        ui.life = TextOf(hud->txtLife);
        ui.wave = TextOf(hud->txtWave);
        ui.levelName = TextOf(hud->txtLvname);
        ui.timer = TextOf(hud->txtTimer);
        // An item without a label still adds an entry, so positions match the HUD's list.
        for (const UIObject& item : hud->rscItemList) {
            ui.resources.push_back(TextOf(item.label));
        }
    }
    // Rectangles as the current screen places them, whether or not a frame
    // has laid them out since the last change.
    engine::ui::UiSystem::Layout(engine::Screen::width(), engine::Screen::height());
    const std::vector<engine::Component*> components =
        engine::FindObjectsOfType<engine::Component>();
    // The class names form the outer loop, so panels are listed in their order and not in the
    // order the components were found. Two open panels of one class give two entries.
    for (const char* className : kReportedPanelClasses) {
        for (engine::Component* component : components) {
            if (component->type().name != className) {
                continue;
            }
            if (engine::GameObject* root = OpenRoot(*component)) {
                ui.panels.emplace_back(root->name());
            }
        }
    }
    ui.messages = VisibleMessages();
    return ui;
}

}  // namespace game
