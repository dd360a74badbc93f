/*
 * Runs UI tweens through simulated frames and checks the values they leave on images, groups, text
 * and rect transforms. The first test samples them midway and after the end; the second covers
 * paused game time, killing by target and destroyed targets.
 */
#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

using namespace ui_test;

namespace {

class UITweensTest : public UiTest {};

TEST_F(UITweensTest, ShortcutsReachTheirEndValues) {
    Image* img = MakeImage("Bar", nullptr);
    img->type = Image::Type::Filled;
    img->fillAmount = 0;
    auto* rt = static_cast<RectTransform*>(img->transform());
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    GameObject* label = CreateUIObject("Label", canvas->transform());
    Text* text = label->AddComponent<Text>();

    DOFade(img, 0.25f, 0.5f).SetEase(Ease::Linear);
    DOFillAmount(img, 2, 0.5f);  // clamped to 1
    DOAnchorPos(rt, {100, -40}, 0.5f).SetEase(Ease::Linear);
    DOSizeDelta(rt, {300, 50}, 0.5f);
    DOFade(group, 0, 0.5f);
    DOColor(text, Color(1, 0, 0, 1), 0.5f);
    RunFor(0.25);
    // Halfway through a linear fade from 1 to 0.25: 1 - 0.75 / 2 = 0.625. The margin absorbs frame
    // steps.
    EXPECT_NEAR(img->color.a, 0.625f, 0.03f);
    EXPECT_NEAR(rt->anchoredPosition().x, 50, 3);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(img->color.a, 0.25f);
    EXPECT_FLOAT_EQ(img->fillAmount, 1);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(100, -40));
    EXPECT_EQ(rt->sizeDelta(), Vector2(300, 50));
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(text->color, Color(1, 0, 0, 1));
    // The layout follows the tweened fields: the screen rect moved and grew.
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // The left edge is 100 - 150 = -50 canvas units from the centre, so 270 - 25 = pixel 245.
    EXPECT_FLOAT_EQ(c[0].x, 270 + (100 - 150) * 0.5f);
}

TEST_F(UITweensTest, TargetsEndTheirTweensAndRealTimeTweensRunWhilePaused) {
    Image* a = MakeImage("A", nullptr);
    Image* b = MakeImage("B", nullptr);
    Tween ta = DOFade(a, 0, 1);
    // SetUpdate(true) makes this tween run on real time, so the zero time scale does not hold it.
    DOFade(b, 0, 0.5f).SetUpdate(true);
    Time::setTimeScale(0);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(a->color.a, 1) << "game time stands still";
    EXPECT_FLOAT_EQ(b->color.a, 0);
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(ta.IsActive());
    Time::setTimeScale(1);
    Tween tc = DOAnchorPos(static_cast<RectTransform*>(b->transform()), {500, 0}, 1);
    world->Destroy(b->gameObject());
    RunFor(0.2);
    // Only 0.2 of the tween's 1 second has passed, so it ended because its target was destroyed,
    // not because it finished.
    EXPECT_FALSE(tc.IsActive());
}

}  // namespace
