// The tutorial spotlight, the UI swallow effect and the army counter label.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Events/IntGameEvent.h"
#include "game/hole/presentation/CollectArmyText.h"
#include "game/hole/presentation/HoleAnythingUI.h"
#include "game/hole/presentation/HoleMask.h"

using namespace engine;

namespace {

// Runs three presentation components on a small test world and reads the results from transforms,
// colours, active flags and text. Each fixture builds its objects in SetUp or in a small factory,
// a test calls the component directly, and frames are then stepped so that tweens and waits can
// advance. The swallow tests share one timing path: a sampler notes the moment each item changes
// its active state, and the stagger check compares neighbouring moments. Tolerances are therefore
// expressed in frames of 1/60 s, the finest step at which a change can be seen.
constexpr float kFrame = 1.0f / 60.0f;

// The first at `first`, then one every 0.1 s, within a frame: a wait ends on the frame that
// reaches it, and a move started there takes its first step in that same frame while the
// first one, started between frames, does not.
void ExpectStaggered(const std::vector<float>& when, float first) {
    // One and a half frames is 25 ms, so with a first time of 1.0 the accepted range is 0.975 to
    // 1.025 s. The vector must not be empty, since its first entry is read without a check.
    EXPECT_NEAR(when[0], first, 1.5f * kFrame);
    for (size_t i = 1; i < when.size(); ++i) {
        SCOPED_TRACE(i);
        // With the same 25 ms tolerance a gap must lie between 0.075 and 0.125 s. The lower bound
        // catches items that start together, and also an item that never changed: its time is
        // still -1, which makes the gap negative.
        EXPECT_GE(when[i] - when[i - 1], 0.1f - 1.5f * kFrame);
        EXPECT_LE(when[i] - when[i - 1], 0.1f + 1.5f * kFrame);
    }
}

class SpotlightTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        bg = CreateUIObject("Bg");
        GameObject* spot = CreateUIObject("Spot");
        // The depth of 5 differs from every depth the tests pass in, so a check can tell a kept z
        // from a copied one.
        spot->transform()->setPosition(Vector3(10, 10, 5));
        image = spot->AddComponent<Image>();
        mask = Create("Mask")->AddComponent<HoleMask>();
        // The references a prefab would supply are wired by hand here, before any test calls the
        // mask.
        mask->bg = bg;
        mask->imgHoleMask = image;
    }
    GameObject* bg = nullptr;
    Image* image = nullptr;
    HoleMask* mask = nullptr;
};

TEST_F(SpotlightTest, PlacesAndFadesInOnRealTimeWhileTheGameIsHeld) {
    bg->SetActive(false);
    // At time scale 0 a fade driven by game time would stay at alpha 0, so any progress below
    // proves that it runs on real time.
    Time::setTimeScale(0);
    HoleMaskData data;
    data.position = Vector2(300, 400);
    data.scale = Vector2(2, 3);
    mask->SetData(&data);

    EXPECT_TRUE(bg->activeSelf());
    // Only x and y come from the data, while z stays at the image's own 5. The scale is different:
    // a two-component value is written whole, which leaves its z at 0.
    EXPECT_EQ(image->transform()->position(), Vector3(300, 400, 5));
    EXPECT_EQ(image->transform()->localScale(), Vector3(2, 3, 0));
    EXPECT_EQ(image->color.a, 0);
    RunFor(0.25);
    // The fade ends at alpha 0.25, not 1. After 0.25 s it must be strictly between its ends, and
    // by 0.55 s it must have arrived; the loose bounds leave the easing curve free.
    EXPECT_GT(image->color.a, 0.05f);
    EXPECT_LT(image->color.a, 0.25f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);

    // A point given with the data wins over its position.
    GameObject* target = Create("Target");
    target->transform()->setPosition(Vector3(700, 800, 9));
    // The data still holds its old position (300, 400), so landing at (700, 800) shows that the
    // point takes priority. The target's depth of 9 is ignored as well.
    data.point = target->transform();
    mask->SetData(&data);
    EXPECT_EQ(image->transform()->position(), Vector3(700, 800, 5));
    EXPECT_EQ(image->color.a, 0);

    // Set again mid-fade: the first fade is gone, one fade runs from 0.
    RunFor(0.2);
    mask->SetData(&data);
    EXPECT_EQ(image->color.a, 0);
    RunFrames(1);
    // Kill returns how many tweens it stopped on the image. A result of 2 would mean the earlier
    // fade was still running beside the new one, both writing the same alpha.
    EXPECT_EQ(Tweens::Kill(image), 1);
}

TEST_F(SpotlightTest, NullHidesTheBackgroundAndHideOpensWide) {
    mask->SetData(nullptr);
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_EQ(image->color.a, 1);  // spotlight untouched

    // The background is inactive at this point because of the null data, so Hide has to switch it
    // on again as well as widen the hole.
    mask->Hide();
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_EQ(image->transform()->localScale(), Vector3(50, 50, 50));
}

class SwallowUiTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The component refers to its items and its hole point by name, and those names must match
        // the children declared in the same JSON. The order A, B, C is also the order in which the
        // items move.
        root = Prefab::InstantiateJson(Json::parse(R"({
            "name": "Fx",
            "components": [{"type": "HoleAnythingUI", "items": ["A", "B", "C"], "holePoint": "Point"}],
            "children": [
                {"name": "A", "transformType": "RectTransform", "position": [100, 200, 0]},
                {"name": "B", "transformType": "RectTransform", "position": [-50, 300, 0]},
                {"name": "C", "transformType": "RectTransform", "position": [400, -20, 0]},
                {"name": "Point", "transformType": "RectTransform", "position": [0, -500, 0]}]})"));
        fx = root->GetComponent<HoleAnythingUI>();
        // Collected in the component's own order, because the stagger check reads neighbouring
        // entries as consecutive starts.
        for (const char* n : {"A", "B", "C"}) items.push_back(root->transform()->Find(n)->gameObject());
    }
    // Runs until every item reached `active` (or 3 s), noting when each did.
    std::vector<float> TimesUntilAll(bool active, const Vector3* at) {
        // -1 marks an item that has not changed yet. It cannot clash with a real time, since those
        // are measured from a start taken before the first frame.
        std::vector<float> when(items.size(), -1);
        const float t0 = Time::time();
        // All 180 frames run even when the items change early, so a caller that reads positions
        // afterwards sees moves that have had 3 s to finish.
        for (int f = 0; f < 180; ++f) {
            RunFrames(1);
            for (size_t i = 0; i < items.size(); ++i)
                if (when[i] < 0 && items[i]->activeSelf() == active) {
                    when[i] = Time::time() - t0;
                    if (at) {
                        // Sampled in the frame the item changed state, so an item that vanished
                        // short of the hole would fail here.
                        EXPECT_NEAR(glm::distance(items[i]->transform()->position(), *at), 0, 1e-3) << i;
                    }
                }
        }
        return when;
    }
    GameObject* root = nullptr;
    HoleAnythingUI* fx = nullptr;
    std::vector<GameObject*> items;
};

TEST_F(SwallowUiTest, ItemsFlyInOneByOneAndComeBackToWhereTheyStarted) {
    const std::vector<Vector3> start{{100, 200, 0}, {-50, 300, 0}, {400, -20, 0}};
    ASSERT_EQ(fx->StartPositions(), start);
    const Vector3 hole(0, -500, 0);

    fx->Hole();
    // The expected times are about 1.0, 1.1 and 1.2 s: each move takes a second and starts 0.1 s
    // after the one before it.
    ExpectStaggered(TimesUntilAll(false, &hole), 1.0f);

    fx->HoleOut();
    // The first comes out at once, the next ones 0.1 s apart.
    EXPECT_TRUE(items[0]->activeSelf());
    EXPECT_FALSE(items[1]->activeSelf());
    std::vector<float> shown = TimesUntilAll(true, nullptr);
    shown[0] = 0;  // active before the first frame ran
    // The sampler can first look after one frame and would note about 0.017 s for the item that
    // was already showing, hence the overwritten first entry.
    ExpectStaggered(shown, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(items[i]->activeSelf());
        EXPECT_NEAR(glm::distance(items[i]->transform()->position(), start[i]), 0, 1e-3);
    }
}

TEST_F(SwallowUiTest, ComingOutMidSwallowCancelsTheRemainingMoves) {
    fx->Hole();
    // Half a second is past the last start, at about 0.2 s, and before the first arrival at 1.0 s,
    // so all three items are still on their way.
    RunFor(0.5);
    fx->HoleOut();
    // Left alone, the old moves would have hidden the items 0.5 to 0.7 s from here. Waiting 2 s
    // goes beyond that, so a surviving move would show up as a hidden or displaced item.
    RunFor(2.0);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(items[i]->activeSelf());
        EXPECT_NEAR(glm::distance(items[i]->transform()->position(), fx->StartPositions()[i]), 0, 1e-3);
    }
}

class ArmyCounterTest : public testing_support::WorldTest {
protected:
    // Builds the label on an inactive object, so the channel is already assigned when the object
    // is activated and the component can subscribe to it. The dash as starting text makes it
    // visible that a raise has replaced it.
    CollectArmyText* Label(const std::string& name) {
        GameObject* go = CreateUIObject(name);
        go->SetActive(false);
        go->AddComponent<Text>()->text = "-";
        auto* label = go->AddComponent<CollectArmyText>();
        label->gameEvent = channel;
        go->SetActive(true);
        return label;
    }
    // One channel is shared by all labels of a test, so a single raise must reach each of them.
    std::shared_ptr<Tavo::Events::IntGameEvent> channel = std::make_shared<Tavo::Events::IntGameEvent>();
};

TEST_F(ArmyCounterTest, ShowsEachRaisedNumberUntilDestroyed) {
    CollectArmyText* a = Label("A");
    CollectArmyText* b = Label("B");
    Text* textA = a->GetComponent<Text>();
    Text* textB = b->GetComponent<Text>();

    channel->Raise(nullptr, 12);
    EXPECT_EQ(textA->text, "12");
    EXPECT_EQ(textB->text, "12");

    // Hidden, it keeps count, so it is right when it shows again.
    a->gameObject()->SetActive(false);
    channel->Raise(nullptr, 3);
    // Deactivating must not end the subscription. If it did, the label would still read 12 here.
    EXPECT_EQ(textA->text, "3");

    world->Destroy(b->gameObject());
    RunFrames(1);
    // One listener is left, the hidden label A. Destroying B has to remove its subscription, or
    // the next raise would call into a destroyed component. B's text pointer is not used after
    // this point for the same reason.
    EXPECT_EQ(channel->Listeners().size(), 1u);
    channel->Raise(nullptr, 40);
    EXPECT_EQ(textA->text, "40");
}

}  // namespace
