/*
 * Checks where row, column and grid groups put their children, comparing world rectangles with
 * sums worked out by hand. A test builds a panel in the screen's lower-left corner, fills it with
 * equal children, sets up the group and calls Layout; each later change is followed by another
 * Layout before rectangles are read. World y grows upwards, so places counted from the top are
 * written as the panel's height minus what lies above.
 */
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include "UiFixture.h"

namespace uitest {
namespace {

using engine::ui::GridConstraint;
using engine::ui::GridLayoutGroup;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::TextAnchor;
using engine::ui::VerticalLayoutGroup;

class LayoutGroups : public UiFixture {
  protected:
    // A 300 × 100 panel with its lower-left corner at the screen's origin.
    RectTransform* Panel(Vector2 size = {300, 100}) {
        engine::Screen::SetSize(800, 600);
        RectTransform* canvas = NewCanvas("Canvas");
        return Pinned(NewRect("Panel", canvas), {0, 0}, {0, 0}, {0, 0}, size);
    }
    std::vector<RectTransform*> Children(RectTransform* parent, int count, Vector2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < count; ++i) {
            // All children start centred on the panel, one on top of the other, so the spread the
            // tests expect must come from the group.
            out.push_back(Pinned(NewRect("Item" + std::to_string(i), parent), {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, size));
        }
        return out;
    }
};

TEST_F(LayoutGroups, HorizontalPlacesChildrenInARowWithPaddingSpacingAndAlignment) {
    RectTransform* panel = Panel();
    auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->padding = {10, 10, 5, 5};
    row->spacing = 10;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    auto items = Children(panel, 3, {50, 40});
    Layout();
    // Content 3 × 50 + 2 × 10 = 170 in 280 of room: starts 55 in from the padding.
    ExpectRect(items[0]->worldRect(), 65, 30, 50, 40);
    // Across, 65 + 50 + 10 = 125; upwards, the 40 is centred in the 90 between the paddings: 5 +
    // (90 − 40) / 2 = 30.
    ExpectRect(items[1]->worldRect(), 125, 30, 50, 40);
    ExpectRect(items[2]->worldRect(), 185, 30, 50, 40);

    // Controlled and expanded: the room is shared out and the height filled.
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = true;
    Layout();
    // 110 spare split three ways gives about 86.67 each, the same as (280 − 2 × 10) / 3, so the
    // children's starting width drops out.
    float share = 50 + (280 - 170) / 3.0f;
    ExpectRect(items[0]->worldRect(), 10, 5, share, 90);
    ExpectRect(items[2]->worldRect(), 10 + 2 * (share + 10), 5, share, 90);

    // An inactive child takes no place.
    items[1]->gameObject()->SetActive(false);
    Layout();
    // Two children are left with (280 − 10) / 2 = 135 each, so the last starts at 10 + 135 + 10 =
    // 155.
    EXPECT_NEAR(items[2]->worldRect().x, 10 + (280 - 10) / 2.0f + 10, 1e-3f);
}

TEST_F(LayoutGroups, VerticalStacksFromTheTop) {
    RectTransform* panel = Panel({100, 300});
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->padding.top = 6;
    column->childForceExpandHeight = false;
    column->childForceExpandWidth = false;
    auto items = Children(panel, 2, {80, 30});
    Layout();
    ExpectRect(items[0]->worldRect(), 0, 300 - 6 - 30, 80, 30);
    ExpectRect(items[1]->worldRect(), 0, 300 - 6 - 30 - 4 - 30, 80, 30);
}

TEST_F(LayoutGroups, GridFillsRowsUnderItsConstraint) {
    RectTransform* panel = Panel({300, 200});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {60, 40};
    grid->spacing = {10, 5};
    grid->padding.top = 8;
    auto items = Children(panel, 5, {1, 1});
    // Flexible: (300 + 10) / 70 fits 4 columns.
    Layout();
    ExpectRect(items[0]->worldRect(), 0, 200 - 8 - 40, 60, 40);
    ExpectRect(items[3]->worldRect(), 210, 200 - 8 - 40, 60, 40);
    // The fifth child opens the second row: its lower edge is 40 + 5 + 40 = 85 below the padding,
    // at 107.
    ExpectRect(items[4]->worldRect(), 0, 200 - 8 - 85, 60, 40);

    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    Layout();
    ExpectRect(items[1]->worldRect(), 70, 200 - 8 - 40, 60, 40);
    // With two columns the child at index 4 is in the third row, two steps of 40 + 5 down: 152 −
    // 90 = 62.
    ExpectRect(items[4]->worldRect(), 0, 200 - 8 - 40 - 2 * 45, 60, 40);
}

}  // namespace
}  // namespace uitest
