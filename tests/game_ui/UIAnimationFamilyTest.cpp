// The staggered animations on small element lists built in code.
#include <vector>

#include "TestWorld.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/Animations/UICanvasGroupFade.h"
#include "ui/Animations/UIMoveAnimation.h"
#include "ui/Animations/UIScaleAnimation.h"

using namespace engine;

namespace {

// Runs the move, scale and fade animations on three UI objects and checks the stagger between
// elements, the completion events and the immediate variants. Each test adds one animation to the
// shared root, hands it the elements, starts IE_Show or IE_Hide as a coroutine and stops the game
// time between two starts to see who has moved. The elements rest at x 0, 100 and 200 and at y 50,
// the values the move tests expect back after a show.
class UIAnimationFamilyTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root = CreateUIObject("Root");
        for (int i = 0; i < 3; ++i) {
            auto* go = CreateUIObject("E" + std::to_string(i), root->transform());
            auto* rt = go->GetComponent<RectTransform>();
            rt->setAnchoredPosition({100.0f * i, 50});
            rects.push_back(rt);
        }
    }
    std::vector<Ref<RectTransform>> Refs() const { return {rects.begin(), rects.end()}; }
    float Y(int i) const { return rects[i]->anchoredPosition().y; }
    // Runs until pred holds and answers the game time that took.
    double TimeUntil(const std::function<bool()>& pred) {
        const double start = Time::time();
        // The bound of 600 ends the wait when pred never holds. The expectation then fails, but
        // the function still returns the time spent; an ASSERT could not be used here, as it needs
        // a void function.
        EXPECT_TRUE(RunUntil(pred, 600));
        return Time::time() - start;
    }
    GameObject* root = nullptr;
    std::vector<RectTransform*> rects;
};

constexpr double kFrame = 1.0 / 60.0;

TEST_F(UIAnimationFamilyTest, MoveShowStartsElementsAStepApartAndRaisesOnceWhenTheLastArrives) {
    auto* anim = root->AddComponent<UIMoveAnimation>();
    anim->move = {0, 300};
    anim->SetElements(Refs());
    anim->HideImmediately();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Y(i), 50 - 300) << "hidden = shown minus move";

    int completed = 0;
    anim->OnMoveCompleted.Add([&] { ++completed; });
    Coroutine show = anim->StartCoroutine(anim->IE_Show());
    // Starts lie 0.2 s apart, so at 0.1 s only element 0 is moving. At 0.3 s, after the next wait,
    // element 1 is moving too and element 2 still waits for 0.4 s.
    RunFor(0.1);
    EXPECT_GT(Y(0), -250.0f) << "the first element moves at once";
    EXPECT_FLOAT_EQ(Y(1), -250) << "the second waits for its step";
    RunFor(0.2);
    EXPECT_GT(Y(1), -250.0f);
    EXPECT_FLOAT_EQ(Y(2), -250);
    EXPECT_EQ(completed, 0);

    // Two steps of 0.2 s plus the last element's 0.4 s tween: 0.8 s in all.
    double elapsed = 0.3 + TimeUntil([&] { return completed > 0; });
    // The 0.3 in elapsed is what the two waits above used up (0.1 + 0.2), and TimeUntil adds the
    // remaining 0.5 s or so. Waits end on whole frames, hence the tolerance of two.
    EXPECT_NEAR(elapsed, 0.8, 2 * kFrame);
    // Running on past the end would reveal a second raise of the event.
    RunFor(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(show.Running());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Y(i), 50);
        EXPECT_FLOAT_EQ(rects[i]->anchoredPosition().x, 100.0f * i) << "x is untouched by a vertical move";
    }
}

TEST_F(UIAnimationFamilyTest, MoveHideRunsLastToFirstSilentlyAndImmediateVariantsStopTweens) {
    auto* anim = root->AddComponent<UIMoveAnimation>();
    anim->move = {0, 300};
    anim->SetElements(Refs());
    int completed = 0;
    anim->OnMoveCompleted.Add([&] { ++completed; });

    Coroutine hide = anim->StartCoroutine(anim->IE_Hide());
    // The stagger is reversed: element 2 leaves at 0 s, element 1 at 0.2 s and element 0 at 0.4 s,
    // so at 0.1 s only the last has moved.
    RunFor(0.1);
    EXPECT_LT(Y(2), 50.0f) << "the last element leaves first";
    EXPECT_FLOAT_EQ(Y(0), 50);
    EXPECT_TRUE(RunUntil([&] { return !hide.Running(); }, 600));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Y(i), -250);
    EXPECT_EQ(completed, 0) << "hiding raises no event";

    // A show cut short (routine stopped, then HideImmediately): the tweens it had started
    // are stopped too and never complete.
    Coroutine show = anim->StartCoroutine(anim->IE_Show());
    // At 0.25 s elements 0 and 1 are both in mid tween and element 2 has not started.
    RunFor(0.25);
    // The routine has to stop before the reset; left running, it would start element 2 at 0.4 s
    // and bring it back into view.
    anim->StopCoroutine(show);
    anim->HideImmediately();
    // Longer than the whole 0.8 s show, so a tween that had survived would have moved its element
    // by now.
    RunFor(1.5);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Y(i), -250);
    EXPECT_EQ(completed, 0);
    anim->ShowImmediately();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Y(i), 50);
}

TEST_F(UIAnimationFamilyTest, ScaleSkipsAnInactiveElementAndStillEnds) {
    auto* anim = root->AddComponent<UIScaleAnimation>();
    rects[1]->setLocalScale(Vector3(2));  // captured as its shown scale
    anim->elements = {Ref<Transform>(rects[0]), Ref<Transform>(rects[1]), Ref<Transform>(rects[2])};
    // Must come after the list and the scale of 2 are set and before HideImmediately brings the
    // scales to zero. The last check of this test, a scale of 2, rests on that order.
    anim->UpdateScale();
    anim->HideImmediately();
    // Switched off only after the hide, so it sits at scale 0, and a show that skips it leaves it
    // there.
    rects[1]->gameObject()->SetActive(false);

    Coroutine show = anim->StartCoroutine(anim->IE_Show());
    RunFor(0.1);
    EXPECT_GT(rects[0]->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(rects[2]->localScale().x, 0) << "the third starts one step in, not two";
    // Now 0.25 s in, just past the single 0.2 s step that the two active elements need.
    RunFor(0.15);
    EXPECT_GT(rects[2]->localScale().x, 0.0f);
    // One step (0.2 s) then the third's 0.4 s tween.
    double elapsed = 0.25 + TimeUntil([&] { return !show.Running(); });
    EXPECT_NEAR(elapsed, 0.6, 3 * kFrame);
    EXPECT_FLOAT_EQ(rects[0]->localScale().x, 1);
    EXPECT_FLOAT_EQ(rects[1]->localScale().x, 0) << "the inactive element is left alone";
    EXPECT_FLOAT_EQ(rects[2]->localScale().x, 1);

    rects[1]->gameObject()->SetActive(true);
    anim->ShowImmediately();
    EXPECT_FLOAT_EQ(rects[1]->localScale().x, 2) << "immediate variants take every element";
}

TEST_F(UIAnimationFamilyTest, CanvasGroupFadeRaisesWhenTheShowRoutineEnds) {
    std::vector<CanvasGroup*> groups;
    for (auto* rt : rects) groups.push_back(rt->gameObject()->AddComponent<CanvasGroup>());
    auto* anim = root->AddComponent<UICanvasGroupFade>();
    for (auto* g : groups) anim->canvasGroup.emplace_back(g);
    // With a linear ease the alpha climbs evenly from the start of a fade, so a fade that has only
    // just begun already reads above zero.
    anim->showData.Ease = Ease::Linear;
    anim->HideImmediately();
    for (auto* g : groups) EXPECT_FLOAT_EQ(g->alpha, 0);

    int faded = 0;
    anim->OnFadeCompleted.Add([&] { ++faded; });
    Coroutine show = anim->StartCoroutine(anim->IE_Show());
    // At 0.3 s the second group is fading in while the third still waits for its turn.
    RunFor(0.3);
    EXPECT_GT(groups[1]->alpha, 0.0f);
    EXPECT_FLOAT_EQ(groups[2]->alpha, 0);
    EXPECT_TRUE(RunUntil([&] { return faded > 0; }, 600));
    EXPECT_FALSE(show.Running()) << "raised by the routine at its end";
    for (auto* g : groups) EXPECT_FLOAT_EQ(g->alpha, 1);

    // ShowImmediately leaves a running fade alone; HideImmediately stops it.
    anim->StartCoroutine(anim->IE_Hide());
    RunFor(0.1);
    anim->ShowImmediately();
    EXPECT_FLOAT_EQ(groups[0]->alpha, 1);
    // The alpha of 1 lasts only until the running fade writes its next value over it and carries
    // on down to 0.
    RunFor(1.5);
    EXPECT_FLOAT_EQ(groups[0]->alpha, 0) << "the hide fade went on";
    EXPECT_EQ(faded, 1) << "hiding raises nothing";

    Coroutine again = anim->StartCoroutine(anim->IE_Show());
    RunFor(0.1);
    // As with the move, the routine is stopped first so that it starts no further fade after the
    // reset.
    anim->StopCoroutine(again);
    anim->HideImmediately();
    RunFor(1.5);
    for (auto* g : groups) EXPECT_FLOAT_EQ(g->alpha, 0);
}

}  // namespace
