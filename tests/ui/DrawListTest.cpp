#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

using namespace ui_test;

namespace {

class DrawListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every character half an em wide: layouts are easy to predict.
        SetTextMeasurer(
            [](const std::string& s, float px) { return static_cast<float>(s.size()) * px * 0.5f; });
    }
    void TearDown() override {
        SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    std::vector<UIDrawCommand> Collect() {
        std::vector<UIDrawCommand> out;
        CollectUIDrawList(*world, out);
        return out;
    }
    // The distinct vertex colours in drawing order.
    static std::vector<Color> ColourOrder(const std::vector<UIDrawCommand>& cmds) {
        std::vector<Color> out;
        for (auto& c : cmds)
            for (auto& v : c.vertices)
                if (out.empty() || !(out.back() == v.color)) out.push_back(v.color);
        return out;
    }
    Text* MakeText(const std::string& s, Vector2 size, TextAnchor anchor) {
        GameObject* go = CreateUIObject("Label", canvas->transform());
        static_cast<RectTransform*>(go->transform())->setSizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = 40;  // 20 px on the default screen
        t->alignment = anchor;
        return t;
    }
};

TEST_F(DrawListTest, BackToFrontInScreenPixelsWithGroupAlpha) {
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    Canvas* top = MakeCanvas("Overlay", 0, "Top");
    MakeImage("Blue", top->transform())->color = blue;
    Image* g = MakeImage("Green", nullptr, {100, 0});
    g->color = green;
    MakeImage("Red", nullptr, {-100, 0})->color = red;
    g->transform()->SetAsLastSibling();

    auto cmds = Collect();
    ASSERT_EQ(cmds.size(), 1u) << "triangle batches merge";
    EXPECT_EQ(ColourOrder(cmds), (std::vector<Color>{red, green, blue}));
    // The green square: 200 canvas units at (100, 0) from the centre -> 100 px at (320, 480).
    Vector2 lo(1e9f), hi(-1e9f);
    for (auto& v : cmds[0].vertices)
        if (v.color == green) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    EXPECT_EQ(lo, Vector2(270, 430));
    EXPECT_EQ(hi, Vector2(370, 530));

    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    g->color.a = 0.5f;
    cmds = Collect();
    EXPECT_EQ(ColourOrder(cmds), (std::vector<Color>{Color(1, 0, 0, 0.5f), Color(0, 1, 0, 0.25f), blue}));
    group->alpha = 0;
    EXPECT_EQ(ColourOrder(Collect()), (std::vector<Color>{blue}));
    top->setEnabled(false);
    EXPECT_TRUE(Collect().empty());
}

TEST_F(DrawListTest, WorldSpaceCanvasesAreProjectedAndBelowScreenSpaceOnes) {
    // A health bar in the world: 1 unit = 10 px after this camera stand-in, shifted by (100, 50).
    SetUIWorldToScreen(*world, [](const Vector3& w, Vector2& s) {
        s = Vector2(100 + w.x * 10, 50 + w.y * 10);
        return w.z < 5;  // "behind the camera" beyond z = 5
    });
    GameObject* barRoot = CreateUIObject("HealthBar");
    Canvas* worldCanvas = barRoot->AddComponent<Canvas>();
    worldCanvas->renderMode = RenderMode::WorldSpace;
    worldCanvas->sortingOrder = 100;  // still under the screen-space UI
    auto* rt = static_cast<RectTransform*>(barRoot->transform());
    rt->setSizeDelta({2, 0.4f});
    rt->setPosition({3, 4, 0});
    GameObject* fillGo = CreateUIObject("Fill", rt);
    static_cast<RectTransform*>(fillGo->transform())->Stretch();
    Image* fill = fillGo->AddComponent<Image>();
    fill->color = Color(0, 1, 0, 1);
    MakeImage("Hud", nullptr, {-400, -800}, {10, 10})->color = Color(1, 1, 1, 1);

    auto cmds = Collect();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(ColourOrder(cmds), (std::vector<Color>{Color(0, 1, 0, 1), Color(1, 1, 1, 1)}));
    Vector2 lo(1e9f), hi(-1e9f);
    for (auto& v : cmds[0].vertices)
        if (v.color == Color(0, 1, 0, 1)) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    EXPECT_NEAR(lo.x, 120, 1e-3);
    EXPECT_NEAR(hi.x, 140, 1e-3);
    EXPECT_NEAR(lo.y, 88, 1e-3);
    EXPECT_NEAR(hi.y, 92, 1e-3);
    // Ray-casts see it where it is drawn.
    EXPECT_EQ(TopNames({130, 90}), (Names{"Fill"}));
    EXPECT_TRUE(TopNames({150, 90}).empty());
    rt->setPosition({3, 4, 9});  // behind the camera: neither hit nor drawn in place
    EXPECT_TRUE(TopNames({130, 90}).empty());
}

TEST_F(DrawListTest, TextRunsAndInlineIconsAreLaidOutInPlace) {
    // "+5" then a coin icon one font size wide, then " gold": centred in a 600 x 100 box.
    Text* t = MakeText("+5<sprite name=coin> gold", {600, 100}, TextAnchor::MiddleCenter);
    t->color = Color(1, 1, 1, 0.8f);
    auto cmds = Collect();
    std::vector<const UIDrawCommand*> runs, tris;
    for (auto& c : cmds) (c.kind == UIDrawCommand::Kind::Text ? runs : tris).push_back(&c);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(runs[0]->text, "+5");
    EXPECT_EQ(runs[1]->text, " gold");
    EXPECT_FLOAT_EQ(runs[0]->pixelSize, 20);
    EXPECT_FLOAT_EQ(runs[0]->color.a, 0.8f);
    // Widths in canvas units: "+5" 40, icon 40 + 2 spacing, " gold" 100: 182 in all.
    const float left = 270 + (-182 / 2.0f) * 0.5f;
    EXPECT_FLOAT_EQ(runs[0]->position.x, left);
    EXPECT_FLOAT_EQ(runs[1]->position.x, left + (40 + 42) * 0.5f);
    // Baseline: the 40-unit line (ascent 32, descent 8) is centred on the box.
    EXPECT_FLOAT_EQ(runs[0]->position.y, 480 + (20 - 32) * 0.5f);
    EXPECT_EQ(runs[0]->rect, Rect(270 - 150, 480 - 25, 300, 50));
    // The icon sits between the runs, from the descent line up one font size.
    Vector2 lo(1e9f), hi(-1e9f);
    for (auto& v : tris[0]->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_LE(v.color.a, 0.8f + 1e-6f);
    }
    EXPECT_NEAR(lo.x, left + 20, 1e-3);
    EXPECT_NEAR(hi.x, left + 40, 1e-3);
    EXPECT_NEAR(lo.y, runs[0]->position.y - 4, 1e-3);
    EXPECT_NEAR(hi.y, runs[0]->position.y + 16, 1e-3);
}

TEST_F(DrawListTest, TextWrapsAtSpacesAndAligns) {
    Text* t = MakeText("aaaa bbbb cc\nd", {150, 400}, TextAnchor::UpperRight);  // 20 units a character
    Text::Layout l;
    t->ComputeLayout(l, 0.5f);
    ASSERT_EQ(l.lines, 3);
    std::vector<std::string> texts;
    for (auto& r : l.runs) texts.push_back(r.text);
    EXPECT_EQ(texts, (Names{"aaaa", "bbbb cc", "d"})) << "runs exclude the space a line wrapped at";
    // Right-aligned: each line ends at the rect's right edge (x = 75).
    EXPECT_FLOAT_EQ(l.runs[0].baseline.x, 75 - 80);
    EXPECT_FLOAT_EQ(l.runs[1].baseline.x, 75 - 140);
    EXPECT_FLOAT_EQ(l.runs[2].baseline.x, 75 - 20);
    EXPECT_FLOAT_EQ(l.runs[0].baseline.y, 200 - 32);
    EXPECT_FLOAT_EQ(l.runs[1].baseline.y, 200 - 32 - 48);
    t->wordWrap = false;
    t->ComputeLayout(l, 0.5f);
    EXPECT_EQ(l.lines, 2);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 12 * 20);
}

TEST_F(DrawListTest, MarkupStylesSpansAndUnknownTagsStay) {
    Text* t = MakeText("<b>Win</b> <color=#FF0000>x2</color> <i>", {800, 100}, TextAnchor::UpperLeft);
    Text::Layout l;
    t->ComputeLayout(l, 0.5f);
    ASSERT_EQ(l.runs.size(), 4u);
    EXPECT_EQ(l.runs[0].text, "Win");
    EXPECT_TRUE(l.runs[0].bold);
    EXPECT_EQ(l.runs[1].text, " ");
    EXPECT_EQ(l.runs[2].text, "x2");
    EXPECT_EQ(l.runs[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(l.runs[3].text, " <i>");
    EXPECT_EQ(t->plainText(), "Win x2 <i>");
    // A missing inline sprite is dropped, with one warning.
    t->text = "5<sprite name=nothing>";
    t->ComputeLayout(l, 0.5f);
    t->ComputeLayout(l, 0.5f);
    EXPECT_TRUE(l.icons.empty());
    EXPECT_EQ(log.Count("Inline sprite \"nothing\" not found"), 1);
}

}  // namespace
