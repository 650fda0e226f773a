/*
 * Builds buttons on an 800 x 600 canvas, wraps them in game::UIButton or game::UIObject, and
 * checks the parts found, the clones made and the callbacks fired. ButtonItem creates children
 * under the names the wrappers look up, so those names and the expectations here have to change
 * together. Pointer tests queue input through InputFeed and then run a frame before they read the
 * result.
 */
#include <string>
#include <vector>

#include "../platform/ui/UiFixture.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UI.h"
#include "ui/UIItemCallback.h"
#include "ui/UIObject.h"

// The item wrappers and helpers every battle panel builds on.

namespace {

using engine::InputFeed;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

class UiItems : public uitest::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The pointer positions in the tests are points in this space: (700, 500) lies clear of
        // the buttons, which stay within the lower-left 150 x 150.
        engine::Screen::SetSize(800, 600);
        AddEventSystem();
        canvas_ = NewCanvas("Canvas");
    }

    // A 100 x 100 button at (x, y) from the canvas's lower-left corner, with
    // the children the wrappers look for.
    RectTransform* ButtonItem(const std::string& name, float x, float y) {
        // The rectangle grows up and to the right from (x, y): a button at (50, 50) covers 50 to
        // 150 on both axes.
        RectTransform* rt = Pinned(NewRect(name, canvas_), {0, 0}, {0, 0}, {x, y}, {100, 100});
        rt->gameObject()->AddComponent<engine::ui::Image>();
        rt->gameObject()->AddComponent<engine::ui::Button>();
        // The children do not catch the pointer, so a hit lands on the button's own Image and is
        // reported for the root object.
        for (const char* child : {"Image", "HoverHighlight", "DisableHighlight", "Highlight"}) {
            NewRect(child, rt)->gameObject()->AddComponent<engine::ui::Image>()->raycastTarget =
                false;
        }
        for (const char* child : {"Text", "TextAlt", "TextAlt2"}) {
            NewRect(child, rt)->gameObject()->AddComponent<engine::ui::Text>()->raycastTarget =
                false;
        }
        return rt;
    }

    RectTransform* canvas_ = nullptr;
};

TEST_F(UiItems, ButtonFindsItsPartsByChildName) {
    RectTransform* rt = ButtonItem("Spawn", 0, 0);
    game::UIButton but(rt->gameObject());
    EXPECT_EQ(but.rectT.get(), rt);
    EXPECT_NE(but.imgRoot.get(), nullptr);
    EXPECT_NE(but.button.get(), nullptr);
    // Asserted because the next line goes through the pointer and would crash on a missing label.
    ASSERT_NE(but.label.get(), nullptr);
    EXPECT_EQ(but.label->gameObject()->name(), "Text");
    EXPECT_EQ(but.labelAlt->gameObject()->name(), "TextAlt");
    EXPECT_EQ(but.labelAlt2->gameObject()->name(), "TextAlt2");
    EXPECT_EQ(but.imgIcon->gameObject()->name(), "Image");
    EXPECT_EQ(but.imgHoverHighlight->gameObject()->name(), "HoverHighlight");
    EXPECT_EQ(but.imgDisHighlight->gameObject()->name(), "DisableHighlight");
    EXPECT_EQ(but.imgHighlight->gameObject()->name(), "Highlight");
    // ButtonItem adds no callback component, so the wrapper has to supply one itself.
    EXPECT_NE(but.itemCallback.get(), nullptr);
}

TEST_F(UiItems, ActivatingAButtonSwitchesItsHoverAndDisabledHighlightsOff) {
    game::UIButton but(ButtonItem("Build", 0, 0)->gameObject());
    but.SetActive(false);
    EXPECT_FALSE(but.rootObj->activeSelf());
    // Highlights keep their state while the button is hidden.
    EXPECT_TRUE(but.imgHoverHighlight->gameObject()->activeSelf());
    // Showing the button clears the hover and disabled marks, so it does not come back lit from
    // before it was hidden. The plain Highlight is left as it was.
    but.SetActive(true);
    EXPECT_TRUE(but.rootObj->activeSelf());
    EXPECT_FALSE(but.imgHoverHighlight->gameObject()->activeSelf());
    EXPECT_FALSE(but.imgDisHighlight->gameObject()->activeSelf());
    EXPECT_TRUE(but.imgHighlight->gameObject()->activeSelf());
}

TEST_F(UiItems, CloneIsASiblingWithNameOffsetAndUnitScale) {
    RectTransform* rt = ButtonItem("Rsc", 10, 20);
    // A scale other than 1 on the source shows that the clone's scale is set to one and not
    // copied.
    rt->SetLocalScale({2, 2, 2});
    Layout();
    // The offset is added to the source's position: (10, 20) plus (0, -40) gives (10, -20).
    // Without a name and an offset the clone keeps the source's values.
    game::UIObject named = game::UIObject::Clone(rt->gameObject(), "Rsc2", Vector3(0, -40, 0));
    game::UIObject same = game::UIObject::Clone(rt->gameObject());
    Layout();
    ASSERT_NE(named.rootObj.get(), nullptr);
    EXPECT_EQ(named.rootObj->name(), "Rsc2");
    EXPECT_EQ(same.rootObj->name(), "Rsc");
    EXPECT_EQ(named.rootT->parent(), canvas_);
    EXPECT_EQ(named.rootT->localScale(), Vector3::one());
    EXPECT_FLOAT_EQ(named.rectT->anchoredPosition().x, 10);
    EXPECT_FLOAT_EQ(named.rectT->anchoredPosition().y, -20);
    EXPECT_FLOAT_EQ(same.rectT->anchoredPosition().y, 20);
    // The wrapper points into the clone, not at the source's parts.
    EXPECT_EQ(named.label->gameObject()->transform()->parent(), named.rootT.get());
    // A null source gives null back, so a caller has to check the result before using it.
    EXPECT_EQ(game::UI::Clone(nullptr), nullptr);
}

TEST_F(UiItems, CallbacksReceiveTheItemAndThePointerId) {
    game::UIObject item(ButtonItem("Item", 0, 0)->gameObject());
    std::vector<std::string> seen;
    // Makes a callback that logs its label and the item's name. The inner lambda holds the list by
    // reference, so the list has to outlive the input frames below.
    auto named = [&](const char* what) {
        return [&seen, what](engine::GameObject* obj) {
            seen.push_back(std::string(what) + ":" + std::string(obj->name()));
        };
    };
    // The same for press and release, which also pass the pointer id, logged after a #.
    auto withId = [&](const char* what) {
        return [&seen, what](engine::GameObject* obj, int id) {
            seen.push_back(std::string(what) + ":" + std::string(obj->name()) + "#" +
                           std::to_string(id));
        };
    };
    item.itemCallback->SetEnterCallback(named("enter"));
    item.itemCallback->SetExitCallback(named("exit"));
    item.itemCallback->SetDownCallback(withId("down"));
    item.itemCallback->SetUpCallback(withId("up"));
    // The move gets a frame of its own, so the enter callback comes before the press.
    InputFeed::MoveMouse({50, 50});
    Frame();
    Click({50, 50});
    // (500, 500) is outside the item, which covers 0 to 100, so this frame brings the exit.
    InputFeed::MoveMouse({500, 500});
    Frame();
    // The finger goes down without a move before it, and the item still gets an enter before the
    // down.
    InputFeed::TouchDown(4, {50, 50});
    Frame();
    InputFeed::TouchUp(4);
    Frame();
    // The mouse reports id -1 and a finger its own id, here 4. A lifted finger leaves the item at
    // once, so an exit follows its up, while the mouse had to be moved away.
    std::vector<std::string> expected = {"enter:Item", "down:Item#-1", "up:Item#-1", "exit:Item",
                                         "enter:Item", "down:Item#4",  "up:Item#4",  "exit:Item"};
    EXPECT_EQ(seen, expected);
}

TEST_F(UiItems, CursorOnUIForMouseFirstFingerAndOtherFingers) {
    // Panel covers 0 to 100 and Top 50 to 150, so (75, 75) lies on both. Top is added to the
    // canvas later and is the one found.
    ButtonItem("Panel", 0, 0);
    game::UIObject under(ButtonItem("Top", 50, 50)->gameObject());
    InputFeed::MoveMouse({75, 75});
    Frame();
    EXPECT_TRUE(game::UI::IsCursorOnUI(-1));
    // With no finger down, id 0 is answered from the mouse as well.
    EXPECT_TRUE(game::UI::IsCursorOnUI(0));
    EXPECT_EQ(game::UI::GetHoveredUIElement(75, 75), under.rootObj.get());
    EXPECT_EQ(game::UI::GetHoveredUIElement(700, 500), nullptr);
    InputFeed::MoveMouse({700, 500});
    // The mouse rests on an empty spot and the finger on Panel, so a true answer for -1 can come
    // from the finger alone.
    InputFeed::TouchDown(6, {20, 20});
    Frame();
    // A first finger with another id still counts as the cursor.
    EXPECT_TRUE(game::UI::IsCursorOnUI(-1));
    EXPECT_TRUE(game::UI::IsCursorOnUI(6));
    // No finger has id 2, so the answer is false although another finger is on the UI.
    EXPECT_FALSE(game::UI::IsCursorOnUI(2));
    InputFeed::TouchUp(6);
    Frame();
    Frame();
    // The finger is gone and the mouse is still at (700, 500), so nothing is left over the UI.
    EXPECT_FALSE(game::UI::IsCursorOnUI(0));
}

}  // namespace
