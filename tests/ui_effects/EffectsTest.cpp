// The small UI effects: the press spring, the swinging arrow's segments, the delayed pop-in,
// the periodic bounce and the prefixed number label.
#include <cmath>
#include <memory>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Buttons/AnimationButton.h"
#include "ui/Buttons/ArrowPicker.h"
#include "ui/Buttons/BounceAnimaton.h"
#include "ui/Buttons/ScaleForButton.h"
#include "ui/Buttons/TextModifierBehaviour.h"

using namespace engine;

namespace {

class EffectsTest : public testing_support::WorldTest {
protected:
    // Supplies a RectTransform as the object's transform, which the static_casts in the tests
    // below rely on.
    GameObject* CreateUI(const std::string& name, Transform* parent = nullptr) {
        return world->CreateGameObject(name, parent, std::make_unique<RectTransform>());
    }
};

TEST_F(EffectsTest, PressedButtonOvershootsItsRestScaleOnReleaseAndSettles) {
    GameObject* go = CreateUI("Button");
    // A rest scale other than 1 shows that the press is relative to it: 2 * 0.85 = 1.7, not 0.85.
    go->transform()->setLocalScale(Vector3(2));
    auto* b = go->AddComponent<AnimationButton>();
    RunFrames(1);
    PointerEventData e;
    b->OnPointerDown(e);
    RunFor(1);
    EXPECT_NEAR(go->transform()->localScale().x, 2 * 0.85f, 0.02f);
    b->OnPointerUp(e);
    float peak = 0;
    // The overshoot is brief, so the scale is sampled every frame and the highest value kept.
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        peak = std::max(peak, go->transform()->localScale().x);
    }
    EXPECT_GT(peak, 2.0f + 0.01f);  // damping 0.2 overshoots
    RunFor(3);
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 0.01f);
}

TEST_F(EffectsTest, ArrowSegmentsUnderTheArrow) {
    GameObject* go = CreateUI("Picker");
    auto* p = go->AddComponent<ArrowPicker>();
    // Widths 1, 2 and 1 add up to 4 and are centred on 0, giving segments from -2 to -1, -1 to 1
    // and 1 to 2. The amplitude is half the total.
    for (float w : {1.0f, 2.0f, 1.0f}) p->elements.push_back({w, Color::White(), w});
    RunFrames(1);
    EXPECT_FLOAT_EQ(p->amplitude, 2);
    struct Case {
        float x;
        int index;
    };
    // A point on a shared edge belongs to the left segment: -1 gives 0 and 1 gives 1. Points past
    // the right end, such as 5, give the last segment.
    for (Case c : {Case{-1.5f, 0}, Case{0, 1}, Case{1.2f, 2}, Case{-2, 0}, Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(p->GetCurrentIndex(c.x), c.index);
    }
    // Defaults: at time 0 the arrow is at the centre moving right, at the right end after half a second.
    EXPECT_NEAR(p->GetSpringX(0), 0, 1e-5);
    EXPECT_GT(p->GetVelocityX(0), 0);
    EXPECT_NEAR(p->GetSpringX(0.5f), 2, 1e-5);
    p->elements.clear();
    // With no segments there is nothing to select, and -1 says so.
    EXPECT_EQ(p->GetCurrentIndex(0), -1);
}

TEST_F(EffectsTest, ArrowRaisesOnSelectAsItCrossesSegmentsAndStopsOnPause) {
    GameObject* go = CreateUI("Picker");
    GameObject* arrow = CreateUI("Arrow", go->transform());
    auto* p = go->AddComponent<ArrowPicker>();
    p->arrow = Ref<RectTransform>(static_cast<RectTransform*>(arrow->transform()));
    // Three segments of 100 put the last one between 50 and 150. The distinct multipliers show
    // which element was passed to the listener.
    for (float m : {1.0f, 2.0f, 3.0f}) p->elements.push_back({100, Color::White(), m});
    std::vector<float> picked;
    p->OnSelect.AddListener([&](ArrowPicker::Element e) { picked.push_back(e.mutilply); });
    // The arrow reaches the right end at 0.5 seconds, so at 0.6 it has turned back but is still in
    // the last segment.
    RunFor(0.6);
    // From the centre rightwards into the last segment.
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back(), 3);
    EXPECT_EQ(p->CurrentSelectIndex(), 2);
    p->Pause();
    // Read after Pause, so any later movement shows as a difference.
    const float x = static_cast<RectTransform*>(arrow->transform())->anchoredPosition().x;
    RunFor(1);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(arrow->transform())->anchoredPosition().x, x);
}

TEST_F(EffectsTest, ScaleForButtonNeedsItsParentBaked) {
    GameObject* panel = CreateUI("Panel");
    GameObject* button = CreateUI("Refuse", panel->transform());
    auto* s = button->AddComponent<ScaleForButton>();
    // Activating before baking must report an error, since the scaling parent does not exist yet.
    s->Active();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Parent not bake!"));

    // Baking inserts a new object between the panel and the button, then deactivates the button.
    // The pop-in scales that inserted parent, which is why the last check reads its scale rather
    // than the button's.
    s->BakeParentAndDisable();
    ASSERT_TRUE(s->parent);
    EXPECT_EQ(s->parent->gameObject()->name, "Parent Scale Of Refuse (Runtime create!)");
    EXPECT_EQ(button->transform()->parent(), s->parent.get());
    EXPECT_EQ(s->parent->parent(), panel->transform());
    EXPECT_FALSE(button->activeInHierarchy());
    s->BakeParent();  // a second bake keeps the same parent
    EXPECT_EQ(button->transform()->parent(), s->parent.get());
    s->Active();
    // The small extra time lets the last frame pass the end of the animation.
    RunFor(s->GetActiveTime() + 0.05);
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_NEAR(s->parent->localScale().x, 1, 1e-4);
}

TEST_F(EffectsTest, BounceFirstAtFourSecondsThenEveryTwoPointSix) {
    GameObject* go = CreateUI("Badge");
    go->AddComponent<BounceAnimaton>();
    std::vector<double> starts;
    bool up = false;
    // Ten seconds is enough for three bounces, expected at about 4, 6.6 and 9.2; a fourth would
    // come at 11.8.
    while (Time::timeAsDouble() < 10) {
        RunFrames(1);
        const bool swelling = go->transform()->localScale().x > 1.0001f;
        // Counts only the change from rest to swelling, so one bounce spanning many frames gives
        // one start time. The threshold just above 1 ignores rounding noise.
        if (swelling && !up) starts.push_back(Time::timeAsDouble());
        up = swelling;
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 4, 0.05);
    EXPECT_NEAR(starts[1] - starts[0], 2.6, 0.05);
    EXPECT_NEAR(starts[2] - starts[1], 2.6, 0.05);
}

TEST_F(EffectsTest, PrefixedNumberLabel) {
    GameObject* go = CreateUI("Label");
    auto* text = go->AddComponent<Text>();
    auto* m = go->AddComponent<TextModifierBehaviour>();
    // The plus is a fixed prefix and does not depend on the sign, so -3 shows as "+-3" and 0 as
    // "+0".
    for (auto [n, shown] : std::vector<std::pair<int, std::string>>{{5, "+5"}, {-3, "+-3"}, {0, "+0"}}) {
        m->SetInt(n);
        EXPECT_EQ(text->text, shown);
    }
}

}  // namespace
