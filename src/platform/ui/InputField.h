#pragma once

#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine::ui {

enum class ContentType { Standard, Password, IntegerNumber, EmailAddress };

// A one-line text entry. A press focuses it; while focused it takes typed
// text, Backspace, Delete, the left and right arrows, Home and End, and ends
// editing on Return or Escape, or when focus moves elsewhere (onEndEdit then
// runs with the text). The label shows the text, or for passwords one asterisk per
// character and never the text itself; the placeholder shows while empty.
class InputField : public Selectable {
    ENGINE_COMPONENT(InputField)
  public:
    InputField() = default;
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // Most code points the text may hold; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    std::string asteriskChar = "*";
    float caretWidth = 2;
    Event<std::function<void(const std::string&)>> onValueChanged{"InputField.onValueChanged"};
    Event<std::function<void(const std::string&)>> onEndEdit{"InputField.onEndEdit"};

    const std::string& text() const { return text_; }
    // Cut to the character limit and filtered by the content type.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // Switching between hidden and visible text updates the label at once.
    void SetContentType(ContentType type);

    bool isFocused() const { return focused_; }
    // Caret before this code point of the text.
    std::size_t caretPosition() const { return caret_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;

    // Called by the draw pass after the field's children: the caret, while focused.
    void PopulateCaret(UiDrawBuilder& builder, float alpha);

  private:
    std::string Filter(const std::string& typed) const;
    void Set(const std::string& text, bool notify);
    void UpdateLabel();
    void Insert(const std::string& typed);
    void EndEdit();

    std::string text_;
    std::size_t caret_ = 0;
    bool focused_ = false;
    float caretClock_ = 0;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ContentType, {"Standard", 0}, {"Password", 1}, {"IntegerNumber", 2},
            {"EmailAddress", 3})
