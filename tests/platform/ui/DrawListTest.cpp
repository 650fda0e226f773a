/*
 * Builds small canvases and inspects the vertices, indices and commands that
 * UiSystem::BuildDrawList produces, with no window needed. Each test creates rects and components,
 * builds a list for an 800 × 600 target, and compares positions, packed colours, clips or texture
 * coordinates with values worked out by hand. Coordinates start at the lower left with y growing
 * upwards. Some tests change a component and build again to see the change take effect.
 */
#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawBuilder.h"

namespace uitest {
namespace {

using namespace engine::ui;

class DrawList : public UiFixture {
  protected:
    // With both anchors and the pivot at the lower left, the position given is the box's
    // lower-left corner relative to its parent. The expected coordinates in the tests rely on
    // this.
    RectTransform* Box(const std::string& name, engine::Transform* parent, Vector2 at, Vector2 size,
                       engine::Color color) {
        RectTransform* rt = Pinned(NewRect(name, parent), {0, 0}, {0, 0}, at, size);
        rt->pivot = {0, 0};
        rt->gameObject()->AddComponent<Image>()->color = color;
        return rt;
    }
};

TEST_F(DrawList, QuadsSitWhereTheLayoutSaysWithGroupAlphaAndCanvasOrder) {
    // Top is created first but has the higher order, so creation order alone would give the wrong
    // drawing order.
    RectTransform* top = NewCanvas("Top", 5);
    RectTransform* bottom = NewCanvas("Bottom", 0);
    Box("Red", top, {10, 20}, {30, 40}, engine::Color(1, 0, 0, 1));
    RectTransform* faded = Box("Blue", bottom, {0, 0}, {10, 10}, engine::Color(0, 0, 1, 0.5f));
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    bottom->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.8f;

    const UiDrawList* list = UiSystem::BuildDrawList(800, 600);
    // Two quads give 2 × 4 vertices and, through shared corners, 2 × 6 indices.
    ASSERT_EQ(list->vertices.size(), 8u);
    ASSERT_EQ(list->commands.size(), 1u);  // same texture, no clipping: one batch
    EXPECT_EQ(list->commands[0].indexCount, 12u);
    // The lower canvas draws first; its alpha is 0.5 × 0.5 × 0.8 = 0.2.
    EXPECT_EQ(list->vertices[0].rgba, PackColor(engine::Color(0, 0, 1, 0.2f)));
    // Vertices 0 to 3 belong to Blue, so Red starts at 4. Vertex 6 is the opposite corner: 10 + 30
    // = 40 and 20 + 40 = 60.
    const UiVertex& corner = list->vertices[4];
    EXPECT_FLOAT_EQ(corner.x, 10);
    EXPECT_FLOAT_EQ(corner.y, 20);
    EXPECT_FLOAT_EQ(list->vertices[6].x, 40);
    EXPECT_FLOAT_EQ(list->vertices[6].y, 60);
    // Packed colours hold alpha in the highest byte and red in the lowest, so this is opaque red.
    EXPECT_EQ(corner.rgba, 0xFF0000FFu);

    // A group at alpha 0 draws nothing below it.
    bottom->gameObject()->GetComponent<CanvasGroup>()->alpha = 0;
    // The four vertices left are those of Red, whose canvas is outside the faded group.
    EXPECT_EQ(UiSystem::BuildDrawList(800, 600)->vertices.size(), 4u);
}

TEST_F(DrawList, MasksClipTheirContentIntoSeparateCommands) {
    RectTransform* canvas = NewCanvas("Canvas");
    RectTransform* list = Box("List", canvas, {100, 100}, {200, 50}, engine::Color::white());
    list->gameObject()->AddComponent<RectMask2D>();
    // The item is placed relative to the list, so it spans y 80 to 120 and its lowest 20 pixels
    // stick out below the mask.
    Box("Item", list, {0, -20}, {200, 40}, engine::Color::gray());
    Box("After", canvas, {0, 0}, {5, 5}, engine::Color::white());

    const UiDrawList* drawn = UiSystem::BuildDrawList(800, 600);
    // The list and its item share the mask's clip; what follows is unclipped.
    ASSERT_EQ(drawn->commands.size(), 2u);
    EXPECT_EQ(drawn->commands[0].indexCount, 12u);
    const UiClipRect& clip = drawn->commands[0].clip;
    EXPECT_EQ(clip.x, 100);
    EXPECT_EQ(clip.y, 100);
    EXPECT_EQ(clip.width, 200);
    EXPECT_EQ(clip.height, 50);
    // A clip width of 0 stands for no clipping.
    EXPECT_EQ(drawn->commands[1].clip.width, 0);
    // Hits obey the mask too: the item's part below the list is not there.
    EXPECT_EQ(UiSystem::Raycast({150, 90}), nullptr);
    // Both the list and the item cover this point; the item answers because a child lies above its
    // parent.
    EXPECT_EQ(UiSystem::Raycast({150, 110})->name(), "Item");
}

// Twice the signed area of a triangle: positive when counter-clockwise.
float Cross(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    // For (0,0), (4,0), (0,3) this gives 4 × 3 - 0 × 0 = 12, twice the area of 6. Swapping two
    // corners flips the sign.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST_F(DrawList, RadialFillSweepsAFanOfTrianglesFromItsOrigin) {
    // A point of {-1, -1} lies outside the image and fills the slot where a case has no covered or
    // no uncovered point, as with an empty or a full fill.
    struct Case {
        float amount;
        int origin;
        bool clockwise;
        std::size_t triangles;
        float area;
        Vector2 covered, uncovered;  // points inside the 100 × 60 image
    };
    // The expected areas are the fill amount times 100 × 60. An eighth ends exactly at the corner
    // (0,0): the triangle (50,30), (50,0), (0,0) has area 50 × 30 / 2 = 750. The sweep therefore
    // follows the image's proportions; a true 45° would stop at (20,0) with an area of 450. A new
    // triangle starts at each corner passed, so a full turn takes five: four corners split the
    // sweep, which starts and ends mid-edge.
    const Case cases[] = {
        {0, 0, true, 0, 0, {-1, -1}, {50, 30}},
        // From the bottom, clockwise on screen: the lower-left quarter first.
        {0.125f, 0, true, 1, 750, {30, 5}, {5, 25}},
        {0.25f, 0, true, 2, 1500, {10, 10}, {90, 10}},
        {0.5f, 0, true, 3, 3000, {10, 50}, {90, 50}},
        {1, 0, true, 5, 6000, {90, 10}, {-1, -1}},
        // Counter-clockwise from the bottom takes the lower-right quarter;
        // clockwise from the top the upper-right one.
        {0.25f, 0, false, 2, 1500, {90, 10}, {10, 10}},
        {0.25f, 2, true, 2, 1500, {90, 50}, {10, 50}},
    };
    RectTransform* canvas = NewCanvas("Canvas");
    // At scale 1 with its corner at the origin, the image's own units are also the vertex
    // coordinates, which the texture checks below depend on.
    RectTransform* rt = Pinned(NewRect("Cooldown", canvas), {0, 0}, {0, 0}, {0, 0}, {100, 60});
    rt->pivot = {0, 0};
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.amount << " origin " << c.origin
                                        << (c.clockwise ? " clockwise" : " counter-clockwise"));
        // The same Image serves every case, so each build must pick up the changed fields rather
        // than reuse the earlier shape.
        image->fillAmount = c.amount;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        const UiDrawList* list = UiSystem::BuildDrawList(800, 600);
        ASSERT_EQ(list->indices.size(), 3 * c.triangles);
        float area = 0;
        bool covered = false, uncovered = false;
        for (std::size_t t = 0; t < c.triangles; ++t) {
            const UiVertex& a = list->vertices[list->indices[3 * t]];
            const UiVertex& b = list->vertices[list->indices[3 * t + 1]];
            const UiVertex& d = list->vertices[list->indices[3 * t + 2]];
            // Every triangle fans out from the centre, inside the image, and
            // winds like the quads do.
            EXPECT_FLOAT_EQ(a.x, 50);
            EXPECT_FLOAT_EQ(a.y, 30);
            for (const UiVertex* v : {&b, &d}) {
                // u grows to the right, while v is 1 at the bottom edge and 0 at the top. A
                // partial fill thus shows the matching part of the picture, not a squeezed copy.
                EXPECT_NEAR(v->u, v->x / 100, 1e-5f);
                EXPECT_NEAR(v->v, 1 - v->y / 60, 1e-5f);
                EXPECT_TRUE(v->x > -1e-3f && v->x < 100.001f && v->y > -1e-3f && v->y < 60.001f);
            }
            // The sign must hold for both sweep directions, so a clockwise fill has to list its
            // outer points in reverse. For an eighth, (50,30), (0,0), (50,0) gives (-50) × (-30) -
            // (-30) × 0 = 1500, and half of that is the expected 750.
            EXPECT_GT(Cross(a, b, d), 0);
            area += Cross(a, b, d) / 2;
            // A point is inside a counter-clockwise triangle when it lies on the left of all three
            // edges; zero counts points on an edge as inside.
            auto inside = [&](Vector2 p) {
                UiVertex q{p.x, p.y};
                return Cross(a, b, q) >= 0 && Cross(b, d, q) >= 0 && Cross(d, a, q) >= 0;
            };
            covered = covered || inside(c.covered);
            uncovered = uncovered || inside(c.uncovered);
        }
        // Area alone would accept a fill of the right size in the wrong place, so the two sample
        // points check where it lies.
        EXPECT_NEAR(area, c.area, 0.05f);
        EXPECT_EQ(covered, c.triangles > 0);
        EXPECT_FALSE(uncovered);
    }
}

TEST_F(DrawList, ShadowAndOutlineDrawTheGlyphsAgainBehindTheTextInTheirColour) {
    RectTransform* canvas = NewCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2;
    RectTransform* rt = Pinned(NewRect("Label", canvas), {0, 0}, {0, 0}, {10, 10}, {200, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Go";
    text->fontSize = 16;
    text->color = engine::Color(1, 1, 0.5f, 0.8f);
    auto* shadow = rt->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = engine::Color(1, 0, 0, 0.5f);
    shadow->effectDistance = {2, -1};
    auto* outline = rt->gameObject()->AddComponent<Outline>();
    outline->effectColor = engine::Color(0, 0, 1, 1);
    outline->effectDistance = {1.5f, -0.5f};

    const UiDrawList* list = UiSystem::BuildDrawList(800, 600);
    const std::size_t glyphs = text->glyphQuadCount();
    ASSERT_EQ(glyphs, 2u);
    // One shadow copy, eight outline copies, then the text itself, in one batch.
    ASSERT_EQ(list->vertices.size(), glyphs * 4 * (1 + 8 + 1));
    ASSERT_EQ(list->commands.size(), 1u);
    // Nine copies of two glyph quads come first, so the text starts at vertex 2 × 4 × 9 = 72 of
    // 80.
    const std::size_t textFirst = glyphs * 4 * 9;
    EXPECT_EQ(list->vertices[textFirst].rgba, PackColor(engine::Color(1, 1, 0.5f, 0.8f)));
    // The copies take the effect colour with the text's alpha on top.
    const float textAlpha = static_cast<float>(PackColor(text->color) >> 24) / 255.0f;
    // The text's alpha is taken from its packed byte so that the expected colour has the same
    // rounding: 0.8 packs to 204, and 204 / 255 × 0.5 gives the shadow an alpha of 0.4.
    const std::uint32_t shadowColour = PackColor(engine::Color(1, 0, 0, 0.5f * textAlpha));
    const std::uint32_t outlineColour = PackColor(engine::Color(0, 0, 1, textAlpha));
    // Distances are canvas units: at scale 2 they double.
    const Vector2 offsets[] = {{4, -2}, {3, 1},  {3, -1}, {-3, 1}, {-3, -1},
                               {3, 0},  {-3, 0}, {0, 1},  {0, -1}};
    // Copy 0 is the shadow, {2, -1} doubled to {4, -2}. Copies 1 to 8 are the outline at {±3, ±1}:
    // four diagonals, then four along the axes.
    for (std::size_t copy = 0; copy < 9; ++copy) {
        for (std::size_t v = 0; v < glyphs * 4; ++v) {
            const UiVertex& drawn = list->vertices[copy * glyphs * 4 + v];
            const UiVertex& plain = list->vertices[textFirst + v];
            // Each copy is compared with the text's own vertices in the same list, so the test
            // does not depend on the font's measurements.
            ASSERT_FLOAT_EQ(drawn.x, plain.x + offsets[copy].x) << "copy " << copy;
            ASSERT_FLOAT_EQ(drawn.y, plain.y + offsets[copy].y) << "copy " << copy;
            ASSERT_FLOAT_EQ(drawn.u, plain.u);
            ASSERT_FLOAT_EQ(drawn.v, plain.v);
            ASSERT_EQ(drawn.rgba, copy == 0 ? shadowColour : outlineColour) << "copy " << copy;
        }
    }

    // A disabled effect draws nothing.
    outline->SetEnabled(false);
    // The shadow and the text remain, two sets of glyph quads.
    EXPECT_EQ(UiSystem::BuildDrawList(800, 600)->vertices.size(), glyphs * 4 * 2);
}

TEST_F(DrawList, TextIsMeasuredAndDrawnFromAGlyphAtlasWithoutAWindow) {
    RectTransform* canvas = NewCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2;
    RectTransform* rt = Pinned(NewRect("Label", canvas), {0, 0}, {0, 0}, {0, 0}, {60, 100});
    rt->pivot = {0, 0};
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Wave 12 incoming";
    text->fontSize = 16;
    // The size is asked for before any list is built, so measuring must not depend on an earlier
    // draw. The width is that of the unwrapped text, while the height allows for wrapping at 60
    // units.
    float oneLine = text->preferredWidth();
    EXPECT_GT(oneLine, 60);  // too wide for one line of 60 units
    EXPECT_GT(text->preferredHeight(), 16 * 2);

    const UiDrawList* list = UiSystem::BuildDrawList(800, 600);
    ASSERT_EQ(list->textures.size(), 1u);
    const UiTexture& atlas = *list->textures[0];
    EXPECT_EQ(list->commands[0].texture, atlas.id);
    EXPECT_EQ(text->glyphQuadCount(), 14u);  // letters and digits, no spaces
    // Every glyph lies inside the label's 120 × 200 pixels, on at least two lines,
    // and samples ink from the atlas.
    float minY = 1e9f, maxY = -1e9f;
    for (const UiVertex& v : list->vertices) {
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, 120);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Font size 16 at scale 2 makes a line about 32 pixels high, so a spread above 48 needs more
    // than one line.
    EXPECT_GT(maxY - minY, 32 * 1.5f);
    EXPECT_LE(maxY, 200);
    // The first glyph's quad samples a region of the atlas that holds ink.
    const UiVertex& lo = list->vertices[0];
    const UiVertex& hi = list->vertices[2];
    int ink = 0;
    // Vertex 0 is the quad's lower-left corner and vertex 2 its upper-right. As v decreases
    // upwards, the rows run from hi.v to lo.v, while the columns run from lo.u to hi.u.
    for (int y = static_cast<int>(hi.v * atlas.height); y < static_cast<int>(lo.v * atlas.height);
         ++y) {
        for (int x = static_cast<int>(lo.u * atlas.width); x < static_cast<int>(hi.u * atlas.width);
             ++x) {
            // Texels take four bytes, row by row, with alpha last. In an atlas 100 wide, the alpha
            // of x = 2, y = 1 would be at (100 + 2) × 4 + 3 = 411.
            ink += atlas.rgba[static_cast<std::size_t>((y * atlas.width + x) * 4 + 3)];
        }
    }
    EXPECT_GT(ink, 0);
}

}  // namespace
}  // namespace uitest
