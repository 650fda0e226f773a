/*
 * Keeps an edited string, a caret counted in code points and a focus flag in step with a label and
 * a placeholder. While focused, Update turns typed characters and editing keys into a new string
 * and hands it to Set, which filters, cuts, stores, shows and announces it. Focus follows the UI
 * selection: the field asks UiSystem to change it, and OnSelect and OnDeselect open and close the
 * edit.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(InputField)

namespace {

// Byte offset of code point `index` in UTF-8 text (the end when past it).
std::size_t ByteOf(const std::string& text, std::size_t index) {
    // UTF-8 characters vary in length, so the walk decodes from the start: index 1 in "éa" is byte
    // 2.
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < text.size(); ++n) {
        NextCodePoint(text, i);
    }
    return i;
}

}  // namespace

void InputField::Fields(FieldVisitor& visitor) {
    Selectable::Fields(visitor);
    visitor.Field("text", text_);
    visitor.Field("textComponent", textComponent);
    visitor.Field("placeholder", placeholder);
    visitor.Field("characterLimit", characterLimit);
    visitor.Field("contentType", contentType);
    visitor.Field("asteriskChar", asteriskChar);
    visitor.Field("caretWidth", caretWidth);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Fields exposes text_ directly, bypassing Set, so the content type's filter is applied here,
    // without raising onValueChanged.
    text_ = Filter(text_);
    caret_ = CodePointCount(text_);
    UpdateLabel();
}

void InputField::OnDisable() {
    if (focused_) {
        EndEdit();
    }
    Selectable::OnDisable();
}

std::string InputField::Filter(const std::string& typed) const {
    std::string kept;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t at = i;
        std::uint32_t cp = NextCodePoint(typed, i);
        if (cp < 0x20 || cp == 0x7F) {
            continue;  // control characters never enter a one-line field
        }
        // A minus passes only while nothing has been kept yet: "-5" stays whole, while "1-2"
        // becomes "12".
        if (contentType == ContentType::IntegerNumber &&
            !((cp >= '0' && cp <= '9') || (cp == '-' && kept.empty()))) {
            continue;
        }
        if (contentType == ContentType::EmailAddress && cp == ' ') {
            continue;
        }
        // Copies the character's original bytes, from its start to where NextCodePoint stopped, so
        // nothing is re-encoded.
        kept.append(typed, at, i - at);
    }
    return kept;
}

void InputField::SetText(const std::string& text) {
    Set(text, true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    Set(text, false);
}

void InputField::Set(const std::string& text, bool notify) {
    std::string kept = Filter(text);
    if (characterLimit > 0 && CodePointCount(kept) > static_cast<std::size_t>(characterLimit)) {
        kept.resize(ByteOf(kept, static_cast<std::size_t>(characterLimit)));
    }
    // Compared after filtering and cutting, so input that leaves the text as it was raises no
    // event.
    if (kept == text_) {
        return;
    }
    text_ = std::move(kept);
    // A shorter text must not leave the caret past its end; without focus the caret simply goes to
    // the end.
    caret_ = std::min(caret_, CodePointCount(text_));
    if (!focused_) {
        caret_ = CodePointCount(text_);
    }
    // The text, caret and label are all up to date before the event, so a handler reads consistent
    // state.
    UpdateLabel();
    if (notify) {
        onValueChanged.Raise(text_);
    }
}

void InputField::SetContentType(ContentType type) {
    contentType = type;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        if (contentType == ContentType::Password) {
            std::string hidden;
            std::size_t count = CodePointCount(text_);
            hidden.reserve(count * asteriskChar.size());
            for (std::size_t i = 0; i < count; ++i) {
                // One mask per code point rather than per byte, so caret_ also fits the label as
                // long as asteriskChar is a single code point.
                hidden += asteriskChar;
            }
            label->text = std::move(hidden);
        } else {
            label->text = text_;
        }
    }
    if (Graphic* hint = placeholder.get()) {
        hint->SetEnabled(text_.empty());
    }
}

void InputField::Insert(const std::string& typed) {
    std::string kept = Filter(typed);
    if (kept.empty()) {
        return;
    }
    if (characterLimit > 0) {
        // The min keeps the unsigned subtraction from wrapping when the text is already at or over
        // the limit. With a limit of 5 and "abc" in the field, room is 2, so typing "defg" inserts
        // "de".
        std::size_t room =
            static_cast<std::size_t>(characterLimit) -
            std::min(CodePointCount(text_), static_cast<std::size_t>(characterLimit));
        kept.resize(ByteOf(kept, room));
        if (kept.empty()) {
            return;
        }
    }
    std::string next = text_;
    next.insert(ByteOf(next, caret_), kept);
    // Moved before Set, which clamps the caret against the new, longer text and then notifies.
    caret_ += CodePointCount(kept);
    Set(next, true);
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    caretClock_ += Time::unscaledDeltaTime();
    if (!IsInteractable()) {
        // Editing is not ended here directly; giving up the selection leaves that to OnDeselect.
        UiSystem::SetSelectedGameObject(nullptr);
        return;
    }
    if (!Input::inputString().empty()) {
        Insert(Input::inputString());
        // Restarting the clock puts the caret at the start of its visible phase, so it shows right
        // after each edit or move.
        caretClock_ = 0;
    }
    std::size_t count = CodePointCount(text_);
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        std::string next = text_;
        // Both ends are looked up as byte offsets, so a multi-byte character goes whole. In "abc"
        // with the caret at 2, "b" is erased and the caret ends at 1.
        std::size_t from = ByteOf(next, caret_ - 1);
        next.erase(from, ByteOf(next, caret_) - from);
        --caret_;
        Set(next, true);
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::Delete) && caret_ < count) {
        std::string next = text_;
        std::size_t from = ByteOf(next, caret_);
        next.erase(from, ByteOf(next, caret_ + 1) - from);
        Set(next, true);
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow) && caret_ > 0) {
        --caret_;
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::RightArrow) && caret_ < CodePointCount(text_)) {
        ++caret_;
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::Home)) {
        caret_ = 0;
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        caret_ = CodePointCount(text_);
        caretClock_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) {
        UiSystem::SetSelectedGameObject(nullptr);
    }
}

void InputField::ActivateInputField() {
    UiSystem::SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    // Checked first so that deactivating this field does not clear another object's selection.
    if (UiSystem::selectedGameObject() == gameObject()) {
        UiSystem::SetSelectedGameObject(nullptr);
    }
}

void InputField::OnSelect() {
    // A field that is not interactable can be selected yet stays unfocused, so Update and
    // PopulateCaret ignore it.
    if (!IsInteractable()) {
        return;
    }
    focused_ = true;
    caret_ = CodePointCount(text_);
    caretClock_ = 0;
}

void InputField::OnDeselect() {
    if (focused_) {
        EndEdit();
    }
}

void InputField::EndEdit() {
    // Cleared before the event, so a deselect or disable that follows, even from inside a handler,
    // does not raise onEndEdit again.
    focused_ = false;
    onEndEdit.Raise(text_);
}

void InputField::PopulateCaret(UiDrawBuilder& builder, float alpha) {
    Text* label = textComponent.get();
    if (!focused_ || label == nullptr || !label->isActiveAndEnabled()) {
        return;
    }
    // Blinks on real time, visible for the first half of each 1.06 s.
    if (std::fmod(caretClock_, 1.06f) >= 0.53f) {
        return;
    }
    float lineHeight = 0;
    Vector2 at = label->CaretPoint(caret_, lineHeight);
    if (lineHeight <= 0) {
        // Fallback when the label reports no line height: a font size of 20 gives a caret 24 high.
        lineHeight = static_cast<float>(label->fontSize) * 1.2f;
    }
    Color c = label->color;
    c.a *= alpha;
    // Rounded to whole units and never thinner than 1, so a caretWidth of 0.3 still draws.
    float width = std::max(1.0f, std::round(caretWidth));
    builder.AddQuad({at.x, at.y, width, lineHeight}, {}, PackColor(c), nullptr);
}

}  // namespace engine::ui
