/*
 * Feeds mouse and touch input to a small canvas and checks which element each pointer reaches and
 * in what order the events fire. Boxes write their enter, exit, down, up and click events to the
 * engine fixture's call log as name.kind#pointerId, with -1 for the mouse and the finger ID for a
 * touch. Some tests ask UiSystem::Raycast directly after a Layout; others feed InputFeed, run a
 * Frame and compare the log.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using engine::InputFeed;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::PointerEventData;
using engine::ui::PointerEvents;
using engine::ui::UiSystem;

class EventRouting : public UiFixture {
  protected:
    void SetUp() override {
        // The base set-up resets UiSystem, so it has to run before the canvas and the event system
        // are made.
        UiFixture::SetUp();
        engine::Screen::SetSize(800, 600);
        AddEventSystem();
        canvas_ = NewCanvas("Canvas");
    }

    // A 100 × 100 image at (x, y) that records its pointer events.
    RectTransform* Box(const std::string& name, float x, float y, RectTransform* parent = nullptr) {
        // Anchors and pivot at (0, 0) make x and y the box's lower-left corner within its parent:
        // Box("B", 200, 0) covers x 200 to 300 and y 0 to 100.
        RectTransform* rt = Pinned(NewRect(name, parent != nullptr ? parent : canvas_), {0, 0},
                                   {0, 0}, {x, y}, {100, 100});
        if (parent != nullptr) {
            rt->anchorMin = rt->anchorMax = {0, 0};
        }
        // The image is the raycast target; without it the pointer would pass through the box and
        // its events would not fire.
        rt->gameObject()->AddComponent<Image>();
        auto* events = rt->gameObject()->AddComponent<PointerEvents>();
        // The name is captured by value because the callbacks run after Box has returned; kind can
        // stay a bare pointer since string literals are passed in.
        auto record = [name](const char* kind) {
            return [name, kind](const PointerEventData& d) {
                enginetest::Record(name + "." + kind + "#" + std::to_string(d.pointerId));
            };
        };
        subs_.push_back(events->onEnter.Subscribe(record("Enter")));
        subs_.push_back(events->onExit.Subscribe(record("Exit")));
        subs_.push_back(events->onDown.Subscribe(record("Down")));
        subs_.push_back(events->onUp.Subscribe(record("Up")));
        subs_.push_back(events->onClick.Subscribe(record("Click")));
        return rt;
    }

    RectTransform* canvas_ = nullptr;
    std::vector<engine::Subscription> subs_;
};

TEST_F(EventRouting, TopmostElementWinsAcrossSiblingsAndCanvases) {
    Box("Back", 0, 0);
    Box("Front", 50, 50);  // later sibling: on top where they overlap
    Layout();
    EXPECT_EQ(UiSystem::Raycast({75, 75})->name(), "Front");
    EXPECT_EQ(UiSystem::Raycast({25, 25})->name(), "Back");
    EXPECT_EQ(UiSystem::Raycast({400, 400}), nullptr);

    // A canvas with a higher sorting order covers one made earlier, and a
    // lower one stays underneath.
    RectTransform* tips = NewCanvas("Tips", 10);
    // Back, Front and Tip all cover (75, 75), so sorting order 10 has to beat the sibling order
    // inside the first canvas.
    Box("Tip", 60, 60, tips);
    RectTransform* mask = NewCanvas("Mask", -10);
    // Shade is made last and covers the same square as Back, so a raycast that went by creation
    // order would return it at (25, 25).
    Box("Shade", 0, 0, mask);
    Layout();
    EXPECT_EQ(UiSystem::Raycast({75, 75})->name(), "Tip");
    EXPECT_EQ(UiSystem::Raycast({25, 25})->name(), "Back");

    Click({75, 75});
    EXPECT_EQ(enginetest::CountCalls("Tip.Click#-1"), 1);
    EXPECT_EQ(enginetest::CountCalls("Front.Click#-1"), 0);
}

TEST_F(EventRouting, HiddenDisabledAndNonTargetElementsLetThePointerThrough) {
    Box("Back", 0, 0);
    RectTransform* front = Box("Front", 0, 0);
    Layout();
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Front");
    // No Layout follows this or the later changes: the raycast has to read the current state of
    // the image and its object.
    front->gameObject()->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Back");
    // Each switch is put back before the next is tried, so that one cause at a time lets the
    // pointer through.
    front->gameObject()->GetComponent<Image>()->raycastTarget = true;
    front->gameObject()->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Back");
    front->gameObject()->GetComponent<Image>()->SetEnabled(true);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Back");
}

TEST_F(EventRouting, AGroupThatDoesNotBlockLetsEverythingBelowItThrough) {
    Box("Back", 0, 0);
    // The panel carries no graphic of its own, so once Inner is out of the way the ray meets Back.
    RectTransform* panel = Pinned(NewRect("Panel", canvas_), {0, 0}, {0, 0}, {0, 0}, {200, 200});
    Box("Inner", 0, 0, panel);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Layout();
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Inner");
    group->blocksRaycasts = false;
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Back");
    // A nested group cannot switch blocking back on unless it ignores its parents.
    auto* inner = panel->Find("Inner")->gameObject()->AddComponent<CanvasGroup>();
    inner->blocksRaycasts = true;
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Back");
    inner->ignoreParentGroups = true;
    EXPECT_EQ(UiSystem::Raycast({50, 50})->name(), "Inner");
}

TEST_F(EventRouting, EnterAndExitComeInPairsAsThePointerMoves) {
    Box("A", 0, 0);
    Box("B", 200, 0);
    InputFeed::MoveMouse({50, 50});
    Frame();
    InputFeed::MoveMouse({60, 60});  // still over A: nothing new
    Frame();
    // One frame takes the pointer from A to B, and the exit from the old element must be logged
    // before the enter of the new one.
    InputFeed::MoveMouse({250, 50});
    Frame();
    InputFeed::MoveMouse({500, 500});
    Frame();
    std::vector<std::string> expected = {"A.Enter#-1", "A.Exit#-1", "B.Enter#-1", "B.Exit#-1"};
    EXPECT_EQ(enginetest::Calls(), expected);
}

TEST_F(EventRouting, TwoTouchesAreTrackedByTheirFingerIds) {
    Box("A", 0, 0);
    Box("B", 200, 0);
    // The IDs are neither consecutive nor zero-based, so mixing up a finger ID with a list index
    // would fail here.
    InputFeed::TouchDown(3, {50, 50});
    InputFeed::TouchDown(7, {250, 50});
    Frame();
    EXPECT_TRUE(UiSystem::IsPointerOverGameObject(3));
    EXPECT_TRUE(UiSystem::IsPointerOverGameObject(7));
    EXPECT_FALSE(UiSystem::IsPointerOverGameObject(5));
    // The mouse is elsewhere (no touch drives it while a real mouse exists).
    InputFeed::MoveMouse({500, 500});
    InputFeed::TouchUp(7);
    Frame();
    EXPECT_FALSE(UiSystem::IsPointerOverGameObject(-1));
    // In the frame of its release a finger still counts where it lifted.
    EXPECT_TRUE(UiSystem::IsPointerOverGameObject(7));
    InputFeed::TouchUp(3);
    Frame();
    // Finger 7 lifted in the previous frame, so the one frame in which it still counted is over.
    EXPECT_FALSE(UiSystem::IsPointerOverGameObject(7));
    // Finger 3 is served before finger 7, as they went down, and a release gives up, click and
    // exit in that order. The mouse adds no #-1 entry because it moves over empty canvas.
    std::vector<std::string> expected = {"A.Enter#3", "A.Down#3",  "B.Enter#7", "B.Down#7",
                                         "B.Up#7",    "B.Click#7", "B.Exit#7",  "A.Up#3",
                                         "A.Click#3", "A.Exit#3"};
    EXPECT_EQ(enginetest::Calls(), expected);
}

TEST_F(EventRouting, AReleaseAwayFromThePressedElementIsNoClick) {
    Box("A", 0, 0);
    Box("B", 200, 0);
    InputFeed::MoveMouse({50, 50});
    InputFeed::PressMouse(0);
    Frame();
    // Move and release fall in the same frame: Up still goes to A, where the press began, but a
    // click needs the release over A too.
    InputFeed::MoveMouse({250, 50});
    InputFeed::ReleaseMouse(0);
    Frame();
    EXPECT_EQ(enginetest::CountCalls("A.Up#-1"), 1);
    EXPECT_EQ(enginetest::CountCalls("A.Click#-1"), 0);
    EXPECT_EQ(enginetest::CountCalls("B.Click#-1"), 0);
}

TEST_F(EventRouting, ButtonsClickOnlyWhileInteractableAndTintByState) {
    RectTransform* rt = Pinned(NewRect("Button", canvas_), {0, 0}, {0, 0}, {0, 0}, {100, 40});
    auto* image = rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    // The label is hit first; the click goes up to the button.
    RectTransform* label = NewRect("Text", rt);
    // Anchors from 0 to 1 with no size delta stretch the label over the whole 100 × 40 button, so
    // (50, 20) lands on the text.
    label->anchorMin = {0, 0};
    label->anchorMax = {1, 1};
    label->SetSizeDelta({0, 0});
    label->gameObject()->AddComponent<engine::ui::Text>()->text = "OK";
    int clicks = 0;
    engine::Subscription sub = button->onClick.Subscribe([&] { ++clicks; });

    InputFeed::MoveMouse({50, 20});
    Frame();
    EXPECT_EQ(image->tint(), button->colors.highlightedColor);
    InputFeed::PressMouse(0);
    Frame();
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    InputFeed::ReleaseMouse(0);
    Frame();
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    Click({50, 20});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);

    // A group that is not interactable makes the button inert as well.
    button->interactable = true;
    // The group sits on the button's parent, so the button has to look beyond its own object and
    // its own flag.
    auto* group = canvas_->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Click({50, 20});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Click({50, 20});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace uitest
