/*
 * Checks where anchors, pivots, canvas scaling and JSON content place UI elements. Most tests
 * build elements with Element, lay out the canvas and compare rects through ExpectRect.
 * RectTransform::rect is in canvas units around the element's own pivot, while ScreenRect gives
 * screen pixels from the bottom-left, so expected values differ by the canvas scale and offset.
 * Where a test does not set a screen size, the numbers assume 540 x 960, half the 1080 x 1920
 * reference.
 */
#include "UiFixture.h"
#include "engine/content/Prefab.h"
#include "engine/ui/Text.h"

using namespace ui_test;

namespace {

class LayoutTest : public UiTest {
protected:
    // Screen rect of an element: bottom-left and top-right world corners.
    static Rect ScreenRect(RectTransform* rt) {
        // Two opposite corners describe the whole rect because no element here is rotated.
        Vector3 c[4];
        rt->GetWorldCorners(c);
        return Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
    }
    // With equal anchors, size is the element's real size; with anchors apart, it is added to the
    // span between them, so a negative size insets the element.
    RectTransform* Element(Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 pos, Vector2 size) {
        auto* rt = static_cast<RectTransform*>(CreateUIObject("E", parent)->transform());
        rt->setAnchorMin(anchorMin);
        rt->setAnchorMax(anchorMax);
        rt->setPivot(pivot);
        rt->setAnchoredPosition(pos);
        rt->setSizeDelta(size);
        return rt;
    }
};

// Compares field by field with a small tolerance, since scaling leaves rounding errors, and names
// the case in each failure.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

TEST_F(LayoutTest, AnchorsAndPivotPlaceElementsOnTheLetterboxedReference) {
    // The trailing underscore keeps this type from hiding the engine's Screen, which the loop
    // below calls.
    struct Screen_ {
        int w, h;
        float scale;
        Vector2 offset;  // of the 1080 x 1920 reference on the screen
    };
    // Letterboxing takes the smaller ratio and splits the spare space evenly: 1080 x 2400 keeps
    // scale 1 and has 480 pixels left over, 240 below and 240 above.
    const Screen_ screens[] = {
        {540, 960, 0.5f, {0, 0}}, {1080, 2400, 1.0f, {0, 240}}, {1200, 1920, 1.0f, {60, 0}}};
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect canvasRect;  // expected, in reference units from its bottom-left corner
    };
    // For the top-left case the pivot sits at (0 + 20, 1920 - 30), so the top edge is at 1890 and
    // the bottom at 1790. The top stretch spans 1080 - 40 = 1040 units and starts at 540 - 520 =
    // 20, with its top at 1910 and its bottom at 1790.
    const Case cases[] = {
        {"top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 1920 - 30 - 100, 200, 100}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, {390, 810, 300, 300}},
        {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-50, 60}, {100, 40}, {1080 - 150, 60, 100, 40}},
        {"top stretch", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 120}, {20, 1920 - 130, 1040, 120}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
    };
    for (const Screen_& s : screens) {
        Screen::SetSize(s.w, s.h);
        for (const Case& c : cases) {
            RectTransform* rt =
                Element(canvas->transform(), c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
            // No frame runs in this loop, so the new screen size and element are laid out by hand
            // before being measured.
            Canvas::ForceUpdateCanvases();
            // At 540 x 960 the top-left case becomes x 10, y 895, 100 wide and 50 high.
            Rect want(s.offset.x + c.canvasRect.x * s.scale, s.offset.y + c.canvasRect.y * s.scale,
                      c.canvasRect.width * s.scale, c.canvasRect.height * s.scale);
            ExpectRect(ScreenRect(rt), want,
                       std::string(c.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale);
        }
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRect) {
    RectTransform* panel =
        Element(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform* fill = Element(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    RectTransform* corner = Element(panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    ExpectRect(fill->rect(), {-190, -90, 380, 180}, "inset fill");
    panel->setSizeDelta({600, 300});
    // Read straight after the resize with no layout call, so a parent's change must reach its
    // children's rects on its own.
    ExpectRect(fill->rect(), {-290, -140, 580, 280}, "inset fill after the parent grew");
    // The panel is centred at (270, 480) and measures 300 x 150 pixels, which puts its top-right
    // corner at (420, 555). The child's 50 units are 25 pixels, measured back from there.
    ExpectRect(ScreenRect(corner), {270 + 150 - 25, 480 + 75 - 25, 25, 25},
               "top-right child after the parent grew");
    // The anchored position stays at zero, so the panel's bottom-left corner now sits on the
    // screen's centre and its top-right moves to (570, 630), partly off screen.
    panel->setPivot({0, 0});  // the panel's rect moves; its children go with it
    ExpectRect(ScreenRect(corner), {270 + 300 - 25, 480 + 150 - 25, 25, 25}, "after a pivot change");
}

TEST_F(LayoutTest, ScalerModesMatchWidthOrHeight) {
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    RectTransform* top = Element(canvas->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    Screen::SetSize(1080, 2400);
    struct Case {
        ScreenMatchMode mode;
        float match;
        float scale;
        float topBarY;  // bottom of a 100-unit bar along the top edge, screen pixels
    };
    // The width ratio is 1 and the height ratio 2400 / 1920 = 1.25. Expand takes the smaller and
    // Shrink the larger, whatever the match value. Letterbox also scales by 1 but anchors to the
    // centred reference area, whose top is at 2400 - 240 = 2160, while Expand lets the canvas
    // reach the screen's edge.
    const Case cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f, 2300},
        {ScreenMatchMode::MatchWidthOrHeight, 1, 1.25f, 2400 - 125},
        {ScreenMatchMode::Expand, 0, 1.0f, 2300},
        {ScreenMatchMode::Shrink, 0, 1.25f, 2400 - 125},
        {ScreenMatchMode::Letterbox, 0, 1.0f, 2160 - 100},
    };
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << EnumName(c.mode);
        EXPECT_NEAR(ScreenRect(top).y, c.topBarY, 1e-3) << EnumName(c.mode) << " match " << c.match;
    }
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = Element(canvas->transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
    rt->setPosition({200, 300, 0});  // screen pixels = world space of a screen-space canvas
    // The scale is 0.5 and the anchor is the bottom-left corner, so 200 pixels become 400 units.
    EXPECT_NEAR(rt->anchoredPosition().x, 400, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, 600, 1e-3);
    // A later layout pass keeps the move.
    static_cast<RectTransform*>(canvas->transform())->setSizeDelta({1000, 1000});
    Canvas::ForceUpdateCanvases();
    // Had the move not been written back, layout would use the old (100, 100) units and return the
    // element to (50, 50) pixels.
    EXPECT_NEAR(rt->position().x, 200, 1e-3);
    EXPECT_NEAR(rt->position().y, 300, 1e-3);
}

TEST_F(LayoutTest, UiBuildsFromContent) {
    // The Image entry names its component with "$type" because "type" is taken by one of its own
    // fields, here Sliced. The other components have no such clash and use plain "type".
    GameObject* root = Prefab::InstantiateJson(Json::parse(R"({
        "name": "Hud",
        "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0]},
        "components": [{"type": "Canvas", "sortingOrder": 3, "sortingLayerName": "Top"}],
        "children": [{
            "name": "Coins",
            "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                     "anchoredPosition": [40, -40], "sizeDelta": [320, 96]},
            "components": [
                {"$type": "Image", "sprite": "rounded", "type": "Sliced", "color": "#202020C0"},
                {"type": "Button", "interactable": false}
            ],
            "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          "components": [{"type": "Text", "text": "12<sprite name=coin>", "fontSize": 48,
                                          "alignment": "MiddleCenter", "raycastTarget": false}]}]
        }]})"));
    auto* c = root->GetComponent<Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sortingLayerValue(), SortingLayerValue("Top"));
    Transform* coins = root->transform()->Find("Coins");
    ASSERT_NE(coins, nullptr);
    auto* img = coins->gameObject()->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_EQ(img->sprite->name, "rounded");
    EXPECT_EQ(img->type, Image::Type::Sliced);
    EXPECT_FALSE(coins->gameObject()->GetComponent<Button>()->interactable);
    // At half scale the 40 unit margins become 20 pixels and 320 x 96 becomes 160 x 48, hanging
    // from the top edge at 960.
    ExpectRect(ScreenRect(static_cast<RectTransform*>(coins)), {20, 960 - 20 - 48, 160, 48},
               "content layout");
    auto* label = coins->Find("Label")->gameObject()->GetComponent<Text>();
    // The sprite tag in the content is markup, so the plain text keeps just the digits.
    EXPECT_EQ(label->plainText(), "12");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

    // A sprite that does not exist is a content error naming it.
    try {
        Prefab::InstantiateJson(Json::parse(R"({"components": [{"$type": "Image", "sprite": "nope"}]})"));
        // Reached only when nothing was thrown. The handler then checks that the message quotes
        // the missing sprite's name.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown sprite \"nope\""), std::string::npos) << e.what();
    }
}

}  // namespace
