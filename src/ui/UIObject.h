#pragma once

// Wrappers of one interface item: its object and the parts the battle screen
// reaches for by name. Scenes list them as records ({ "rootObj": { "ref": ... } });
// Init fills the rest from the object.

#include <string>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class UIItemCallback;

class UIObject {
  public:
    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::Transform> rootT;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::Image> imgRoot;  // image on the root
    engine::Ref<engine::ui::Image> imgIcon;  // image of the direct child "Image"
    engine::Ref<engine::ui::Text> label;     // text of the direct child "Text"
    // Pointer callbacks of the root; added to the root when it has none.
    engine::Ref<UIItemCallback> itemCallback;

    UIObject() = default;
    // Wraps the object and initialises at once.
    explicit UIObject(engine::GameObject* obj);
    virtual ~UIObject() = default;
    UIObject(const UIObject&) = default;
    UIObject& operator=(const UIObject&) = default;

    // Fills every field from rootObj; without one the fields are cleared.
    virtual void Init();

    // A clone of the source made with UI::Clone, wrapped and initialised.
    static UIObject Clone(engine::GameObject* source, const std::string& name = "",
                          const engine::Vector3& posOffset = engine::Vector3::zero());

    void Fields(engine::FieldVisitor& v);
};

// An item that is a button, with its optional labels and highlight images.
class UIButton : public UIObject {
  public:
    engine::Ref<engine::ui::Text> labelAlt;            // child "TextAlt"
    engine::Ref<engine::ui::Text> labelAlt2;           // child "TextAlt2"
    engine::Ref<engine::ui::Image> imgHoverHighlight;  // child "HoverHighlight"
    engine::Ref<engine::ui::Image> imgDisHighlight;    // child "DisableHighlight"
    engine::Ref<engine::ui::Image> imgHighlight;       // child "Highlight"
    engine::Ref<engine::ui::Button> button;            // on the root

    UIButton() = default;
    explicit UIButton(engine::GameObject* obj);

    void Init() override;

    // Activating first switches the hover and disabled highlights off, so a
    // button shown again never keeps the look of its last hover.
    void SetActive(bool flag);

    static UIButton Clone(engine::GameObject* source, const std::string& name = "",
                          const engine::Vector3& posOffset = engine::Vector3::zero());

    void Fields(engine::FieldVisitor& v);
};

}  // namespace game
