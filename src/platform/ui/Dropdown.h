#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine::ui {

struct OptionData {
    std::string text;
    void Fields(FieldVisitor& visitor) { visitor.Field("text", text); }
};

// A choice among options. A click opens a list below the control, drawn on
// top of its canvas and clipped to `listHeight` (scrolled with the mouse
// wheel when longer); a click on an item selects it and closes the list, a
// click anywhere else closes it. onValueChanged runs once per change of value.
class Dropdown : public Selectable {
    ENGINE_COMPONENT(Dropdown)
  public:
    Dropdown() = default;
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::vector<OptionData> options;
    Ref<Text> captionText;
    float itemHeight = 28;
    float listHeight = 150;
    int itemFontSize = 14;
    Color listColor = {1, 1, 1, 1};
    Color itemColor = {0.1f, 0.1f, 0.1f, 1};
    Event<std::function<void(int)>> onValueChanged{"Dropdown.onValueChanged"};

    int value() const { return value_; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the selected option's text in the caption.
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The open list's root (under the canvas), or nullptr.
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(const PointerEventData& data) override;
    // An item of the open list was clicked.
    void OnItemClicked(int index);

  private:
    void Set(int value, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    Ref<RectTransform> content_;
};

}  // namespace engine::ui
