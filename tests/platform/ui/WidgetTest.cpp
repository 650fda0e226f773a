/*
 * Drives input controls the way a player would, with clicks, keys and typed text fed through
 * InputFeed, and checks their state, events and visuals. Fed input takes effect when a frame is
 * stepped, so a Frame or a Click stands between an input and its check. Controls are built in code
 * on an 800 x 600 canvas, with positions chosen so that the click points can be worked out by
 * hand.
 */
#include "UiFixture.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace uitest {
namespace {

using engine::InputFeed;
using namespace engine::ui;

class Widgets : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Screen::SetSize(800, 600);
        AddEventSystem();
        canvas_ = NewCanvas("Canvas");
    }
    // Anchors and pivot are both at the lower left, so `at` is the control's lower left corner in
    // screen units: a control at (100, 400) sized 160 x 30 covers x 100 to 260 and y 400 to 430.
    // Needs canvas_, so it can be called only after SetUp.
    RectTransform* Widget(const std::string& name, Vector2 at, Vector2 size) {
        RectTransform* rt = Pinned(NewRect(name, canvas_), {0, 0}, {0, 0}, at, size);
        rt->pivot = {0, 0};
        rt->gameObject()->AddComponent<Image>();
        return rt;
    }
    RectTransform* canvas_ = nullptr;
};

TEST_F(Widgets, PasswordFieldShowsNoCharacterOfItsText) {
    RectTransform* rt = Widget("Password", {0, 0}, {200, 30});
    RectTransform* label = NewRect("Text", rt);
    auto* text = label->gameObject()->AddComponent<Text>();
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->contentType = ContentType::Password;
    // The limit counts characters, not bytes: "sécret12" is 8 characters but 9 bytes in UTF-8. The
    // mask likewise has one asterisk a character.
    field->characterLimit = 8;
    // Declared before the subscription, whose callback holds a reference to it, so that it is
    // destroyed after it.
    std::string ended;
    engine::Subscription sub = field->onEndEdit.Subscribe([&](const std::string& t) { ended = t; });

    Click({10, 10});
    EXPECT_TRUE(field->isFocused());
    InputFeed::TypeText("sécret12345");
    Frame();
    EXPECT_EQ(field->text(), "sécret12");
    EXPECT_EQ(text->text, "********");
    InputFeed::PressKey(engine::KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "sécret1");
    EXPECT_EQ(text->text, "*******");
    // Drawing shows as many glyphs as characters, none of them the text's.
    UiSystem::BuildDrawList(800, 600);
    EXPECT_EQ(text->glyphQuadCount(), 7u);

    // The label is checked with no frame in between, so the switch has to refresh the shown text
    // at once.
    field->SetContentType(ContentType::Standard);
    EXPECT_EQ(text->text, "sécret1");
    InputFeed::ReleaseKey(engine::KeyCode::Backspace);
    InputFeed::PressKey(engine::KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "sécret1");
}

TEST_F(Widgets, InputFieldCaretKeysMoveWhereTypingGoes) {
    RectTransform* rt = Widget("Name", {0, 0}, {200, 30});
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = NewRect("Text", rt)->gameObject()->AddComponent<Text>();
    Click({10, 10});
    ASSERT_TRUE(field->isFocused());
    // The release is fed after the frame and so reaches the engine with the next one. Without it
    // Home would still be held when it is tapped a second time.
    auto tap = [](engine::KeyCode key) {
        InputFeed::PressKey(key);
        Frame();
        InputFeed::ReleaseKey(key);
    };
    auto type = [](const std::string& typed) {
        InputFeed::TypeText(typed);
        Frame();
    };
    type("éte");
    tap(engine::KeyCode::Home);
    EXPECT_EQ(field->caretPosition(), 0u);
    // Goes in at the front and gives "béte" with the caret at 1. End then moves to 4, counted in
    // characters although the text has 5 bytes, and "!" is appended. Home and Delete take the "b"
    // away again.
    type("b");
    tap(engine::KeyCode::RightArrow);
    tap(engine::KeyCode::End);
    EXPECT_EQ(field->caretPosition(), 4u);
    type("!");
    tap(engine::KeyCode::Home);
    tap(engine::KeyCode::Delete);
    EXPECT_EQ(field->text(), "éte!");
    EXPECT_EQ(field->caretPosition(), 0u);
}

TEST_F(Widgets, DropdownSelectionFiresOnceAndClosesTheList) {
    RectTransform* rt = Widget("Dropdown", {100, 400}, {160, 30});
    RectTransform* caption = NewRect("Label", rt);
    auto* dropdown = rt->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = caption->gameObject()->AddComponent<Text>();
    dropdown->AddOptions({"1", "7", "20", "27"});
    // The control's lower edge is at y = 400, so the item at index 2 covers 340 to 360 and a click
    // at 350 hits its middle.
    dropdown->itemHeight = 20;
    std::vector<int> changes;
    engine::Subscription sub =
        dropdown->onValueChanged.Subscribe([&](int v) { changes.push_back(v); });
    EXPECT_EQ(dropdown->captionText->text, "1");

    Click({150, 410});
    ASSERT_TRUE(dropdown->isExpanded());
    // Items hang below the control, 20 units each: the third is "20".
    Click({150, 400 - 2 * 20 - 10});
    EXPECT_FALSE(dropdown->isExpanded());
    // The event carries the option's index, 2, not its label "20".
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(dropdown->captionText->text, "20");

    // Choosing the selected option again changes nothing; a click outside closes.
    Click({150, 410});
    Click({150, 400 - 2 * 20 - 10});
    Click({150, 410});
    Click({700, 50});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
    auto* group = canvas_->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        RectTransform* rt = Widget("T" + std::to_string(i), {i * 50.0f, 0}, {40, 40});
        auto* t = rt->gameObject()->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(i == 0);
        t->group = group;
        // The toggle was enabled by AddComponent before its group was set, so it is switched off
        // and on to run its enable step again.
        rt->gameObject()->SetActive(false);
        rt->gameObject()->SetActive(true);  // joins the group on enable
        toggles.push_back(t);
    }
    int changes = 0;
    engine::Subscription sub = toggles[0]->onValueChanged.Subscribe([&](bool) { ++changes; });
    // Toggle 1 covers x 50 to 90. Toggle 0 hears one change, as the group switches it off.
    Click({60, 10});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes, 1);
    Click({60, 10});  // the one that is on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Click({60, 10});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SliderClampsRoundsAndDrivesFillAndHandle) {
    RectTransform* rt = Widget("Slider", {0, 0}, {200, 20});
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    RectTransform* fill = NewRect("Fill", rt);
    RectTransform* handle = NewRect("Handle", rt);
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    engine::Subscription sub =
        slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    // Gives 3 and an event; 42 is then clamped to the maximum and gives 10.
    slider->SetValue(3.4f);
    slider->SetValue(3.2f);  // rounds to the same value: no event
    slider->SetValue(42);
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
    slider->SetValue(2);
    // Anchors are fractions of the parent, so 2 on a range of 0 to 10 becomes 0.2.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.2f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.2f);
    // Pressing at three quarters of the width sets 7.5, rounded to 8.
    Click({150, 10});
    EXPECT_FLOAT_EQ(slider->value(), 8);
}

}  // namespace
}  // namespace uitest
