#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using engine::ui::HorizontalLayoutGroup;
using engine::ui::HorizontalWrapMode;
using engine::ui::LayoutElement;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::VerticalLayoutGroup;

class LayoutElements : public UiFixture {
  protected:
    RectTransform* Panel(Vector2 size) {
        engine::Screen::SetSize(800, 600);
        RectTransform* canvas = NewCanvas("Canvas");
        return Pinned(NewRect("Panel", canvas), {0, 0}, {0, 0}, {0, 0}, size);
    }
    // A child whose own rectangle (33 × 33) a controlled axis must not read.
    static LayoutElement* Element(RectTransform* parent, const std::string& name) {
        RectTransform* rt =
            Pinned(NewRect(name, parent), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {33, 33});
        return rt->gameObject()->AddComponent<LayoutElement>();
    }
    static engine::ui::Rect RectOf(const engine::Component* c) {
        return static_cast<RectTransform*>(c->gameObject()->transform())->worldRect();
    }
};

TEST_F(LayoutElements, ControlledRowGivesPreferredSizesAndSharesTheRestByFlexibleWeight) {
    RectTransform* panel = Panel({300, 100});
    auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleLeft;
    LayoutElement* a = Element(panel, "A");
    a->preferredWidth = 40;
    a->flexibleWidth = 1;
    a->preferredHeight = 30;
    LayoutElement* skipped = Element(panel, "Skipped");
    skipped->ignoreLayout = true;
    LayoutElement* b = Element(panel, "B");
    b->preferredWidth = 60;
    b->flexibleWidth = 2;
    b->flexibleHeight = 1;

    Layout();
    // 300 − 40 − 60 − 10 = 190 spare: one third to A, two thirds to B. A
    // keeps its preferred height, centred; B stretches across.
    ExpectRect(RectOf(a), 0, 35, 40 + 190 / 3.0f, 30);
    ExpectRect(RectOf(b), 40 + 190 / 3.0f + 10, 0, 60 + 2 * 190 / 3.0f, 100);
    // The ignored child keeps its own rectangle around the panel's centre.
    ExpectRect(RectOf(skipped), 150 - 16.5f, 50 - 16.5f, 33, 33);

    // Sizes come from the elements, not from what the last layout left behind,
    // so shrinking the panel and growing it back restores the first layout.
    panel->SetSizeDelta({120, 100});
    Layout();
    panel->SetSizeDelta({300, 100});
    Layout();
    ExpectRect(RectOf(a), 0, 35, 40 + 190 / 3.0f, 30);

    // A disabled element counts for nothing: the child now asks for no room
    // but takes a place, so 180 is spare and B starts at 40 + 60 + 10 + 10.
    skipped->SetEnabled(false);
    Layout();
    EXPECT_NEAR(RectOf(skipped).width, 0, 1e-3f);
    EXPECT_NEAR(RectOf(b).x, 120, 1e-3f);
}

TEST_F(LayoutElements, TooNarrowARowShrinksChildrenTowardsTheirMinimum) {
    struct Case {
        float room;
        float each;
    };
    // Two children, minimum 20, preferred 100, 10 apart.
    for (const Case c : {Case{210, 100}, Case{130, 60}, Case{50, 20}, Case{30, 20}}) {
        SCOPED_TRACE(c.room);
        engine::ui::UiSystem::Reset();
        RectTransform* panel = Panel({c.room, 50});
        auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 10;
        row->childControlWidth = true;
        std::vector<LayoutElement*> items{Element(panel, "A"), Element(panel, "B")};
        for (LayoutElement* e : items) {
            e->minWidth = 20;
            e->preferredWidth = 100;
        }
        Layout();
        ExpectRect(RectOf(items[1]), c.each + 10, 50 - 33, c.each, 33);
    }
}

TEST_F(LayoutElements, TextChildrenAskForTheirMeasuredSize) {
    RectTransform* panel = Panel({120, 400});
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandHeight = false;
    auto label = [&](const std::string& name, const std::string& words) {
        RectTransform* rt = NewRect(name, panel);
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->text = words;
        text->fontSize = 16;
        return text;
    };
    Text* title = label("Title", "Wave");
    Text* body = label("Body", "Every third wave brings flying creeps with shields");
    Layout();
    // The body wraps to the column's width, and its height is that of its lines.
    ExpectRect(RectOf(title), 0, 400 - title->preferredHeight(120), 120,
               title->preferredHeight(120));
    float bodyHeight = body->preferredHeight(120);
    EXPECT_GE(bodyHeight, 3 * title->preferredHeight(120));
    EXPECT_NEAR(RectOf(body).height, bodyHeight, 1e-3f);
    EXPECT_NEAR(RectOf(body).yMax(), RectOf(title).y, 1e-3f);

    // In a row that does not stretch its children, a label is as wide as its
    // text on one line, unless its element says otherwise.
    RectTransform* rowPanel =
        Pinned(NewRect("Row", panel->parent()), {0, 0}, {0, 0}, {200, 0}, {500, 40});
    auto* row = rowPanel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childForceExpandWidth = false;
    auto* caption = NewRect("Caption", rowPanel)->gameObject()->AddComponent<Text>();
    caption->text = "Gold 120";
    caption->horizontalOverflow = HorizontalWrapMode::Overflow;
    Layout();
    EXPECT_GT(caption->preferredWidth(), 0);
    EXPECT_NEAR(RectOf(caption).width, caption->preferredWidth(), 1e-3f);
    caption->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 90;
    Layout();
    EXPECT_NEAR(RectOf(caption).width, 90, 1e-3f);
}

}  // namespace
}  // namespace uitest
