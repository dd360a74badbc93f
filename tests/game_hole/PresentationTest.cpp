// What the player sees of the hole on the real gameplay scene: the paced collect texts, the
// camera backing away as the hole grows, the skins, the flash and bounce, the shop preview.
#include <algorithm>

#include "HoleFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "framework/Springs/SpringComposite.h"
#include "framework/Springs/SpringScale.h"
#include "game/data/DataManager.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/hole/presentation/CollectText.h"
#include "game/hole/presentation/CollectTextController.h"
#include "game/hole/presentation/HoleCamera.h"
#include "game/hole/presentation/HoleFeedback.h"
#include "game/hole/presentation/HoleShopRender.h"
#include "game/hole/presentation/HoleSkin.h"
#include "game/level/Pool.h"
#include "meta/Shop/UIShopItem.h"
#include "meta/Shop/UIShopPopup.h"

using namespace hole_testing;
using engine::Vector3;

namespace {

// Adds readers for the collect texts to the round fixture. They look in the world on every call
// instead of keeping pointers, because a text goes back to its pool when it is done and may be
// shown again later.
class PresentationTest : public HoleRoundTest {
protected:
    CollectTextController* texts() const { return world->FindObjectOfType<CollectTextController>(); }
    // The texts showing now, their labels in spawn order (newest last).
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // A text's time stays 0 only until its first update, so each text is returned in just the
        // one frame it spawned in. That lets Spawns add up the sizes without counting a text
        // twice.
        for (CollectText* t : world->FindObjectsOfType<CollectText>())
            if (t->time == 0) out.push_back(t->text->text);
        return out;
    }
    // Runs until `count` texts have spawned; the game time of each spawn tick and its labels.
    std::vector<std::pair<float, std::vector<std::string>>> Spawns(size_t count) {
        std::vector<std::pair<float, std::vector<std::string>>> ticks;
        size_t seen = 0;
        // The cap of 600 frames, ten seconds at 60 per second, ends the loop when fewer texts come
        // than asked for; the caller then sees too few ticks instead of a hang.
        for (int f = 0; f < 600 && seen < count; ++f) {
            RunFrames(1);
            // A text spawned this frame has not run its first update yet.
            auto now = Shown();
            if (now.empty()) continue;
            // One entry per frame that spawned something, however many texts it held. Texts of one
            // frame share an entry, so the number of entries tells paced spawns from simultaneous
            // ones.
            ticks.emplace_back(engine::Time::time(), now);
            seen += now.size();
        }
        return ticks;
    }
};

TEST_F(PresentationTest, FiveSwallowsInOneMomentShowAsFiveTextsAFifthOfASecondApart) {
    ASSERT_NE(texts(), nullptr) << "the scene has the hole's text controller";
    ASSERT_EQ(hole()->CollectTextController.get(), texts());
    StartRound();
    // All five requests arrive in the same frame, so any spacing between the texts comes from the
    // controller's queue and not from the requests.
    for (int i = 0; i < 5; ++i) texts()->RequestSpawnXp(1.2f);
    texts()->RequestSpawnXp(0);  // nothing to show
    const auto ticks = Spawns(5);
    ASSERT_EQ(ticks.size(), 5u);
    const float frame = 1.0f / 60.0f;
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].second, std::vector<std::string>{"+1.2<sprite name=energy>"});
        if (i == 0) continue;
        const float gap = ticks[i].first - ticks[i - 1].first;
        EXPECT_GT(gap, 0.2f);
        // Spawns land on whole frames, so the gap overshoots a fifth of a second a little. At 60
        // frames per second 13 frames give 0.217 s, inside the bound of 0.225 s, while 14 frames
        // give 0.233 s and fail.
        EXPECT_LE(gap, 0.2f + frame * 1.5f);
    }
    RunFrames(3);
    EXPECT_TRUE(Shown().empty()) << "no sixth text for the zero";
}

TEST_F(PresentationTest, AnXpAndAGemQueuedTogetherShowInTheSameTick) {
    StartRound();
    texts()->RequestSpawnXp(1);
    texts()->RequestSpawnGem(5);
    texts()->RequestSpawnCoin(20);
    const auto ticks = Spawns(3);
    // One tick for three texts means the pacing applies to each kind separately: an XP, a gem and
    // a coin text don't wait for one another, unlike the five XP texts of the test above.
    ASSERT_EQ(ticks.size(), 1u);
    auto labels = ticks[0].second;
    // The order in which the kinds are found is not under test, so the labels are sorted. The sort
    // is by character, which puts +20 before +5.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"+1.0<sprite name=energy>", "+20<sprite name=coin>",
                                                "+5<sprite name=gem>"}));
}

TEST_F(PresentationTest, SwallowedItemsQueueTheirTextsAndTheTextsReturnToThePool) {
    ClearLevel();
    // Both items lie within the hole's opening before the round starts, so they are swallowed
    // without any steering.
    Unit* soldier = AddUnit("Ninja", HolePos());
    Unit* gemBoy = AddUnit("GemBoy", HolePos() + Vector3(0.2f, 0, 0), 1, 4243);
    StartRound();
    ASSERT_TRUE(RunUntil([&] { return CountCollected(soldier) && CountCollected(gemBoy); }, 300));
    std::vector<std::string> all;
    // Each text counts as newly shown for a single frame, so every frame of these two seconds is
    // sampled. Reading before stepping also catches a text spawned in the very frame that ended
    // the wait above.
    for (int f = 0; f < 120; ++f) {
        for (auto& s : Shown()) all.push_back(s);
        RunFrames(1);
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "+" + std::to_string(gemBoy->GemAmount()) + "<sprite name=gem>"),
              all.end());
    // Only the energy sprite is looked for, so the test doesn't depend on how much XP the two
    // units give.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& s) { return s.find("energy") != std::string::npos; }));
    RunFor(1.5);
    for (CollectText* t : world->FindObjectsOfType<CollectText>()) ADD_FAILURE() << "still showing: " << t->text->text;
}

TEST_F(PresentationTest, TextsShowingAtALevelChangeGoBackToTheirPoolInsteadOfDyingWithTheScene) {
    StartRound();
    texts()->RequestSpawnXp(1);
    RunFrames(2);
    // A Ref turns empty when its object is destroyed, which is what the check after the reload
    // relies on; a raw pointer would dangle there.
    std::vector<engine::Ref<engine::GameObject>> shown;
    for (CollectText* t : world->FindObjectsOfType<CollectText>()) shown.emplace_back(t->gameObject());
    // LEVEL UP! sends the XP text away at once; both are out of their pools at the change.
    hole()->HoleUpLevelSize();
    RunFrames(2);
    shown.emplace_back(hole()->levelupTextController->levelupHolder->GetChild(0)->gameObject());
    // One XP text and one LEVEL UP! text. Without this count the loop below could pass with
    // nothing to check.
    ASSERT_EQ(shown.size(), 2u);
    gc()->NextLevel();
    // Waits until the old scene's controller is gone, so the texts are examined after the old
    // scene's objects have been destroyed and not while it is still closing.
    ASSERT_TRUE(ReloadedToMenu());
    for (auto& go : shown) {
        ASSERT_TRUE(go) << "destroyed with the old scene";
        EXPECT_FALSE(go->activeSelf());
        EXPECT_NE(go->transform()->parent()->GetComponent<Pool>(), nullptr) << "back under its pool";
    }
}

TEST_F(PresentationTest, ADoubleSizedHoleSettlesTheCameraFiveUnitsFurtherBack) {
    auto* zoom = world->FindObjectOfType<CameraZoomSpring>();
    ASSERT_NE(zoom, nullptr);
    auto settle = [&](float size) {
        hole()->SetHoleSize(size);
        // Six seconds let the spring come to rest, so the returned depth is the settled one and
        // not a point of its swing.
        RunFor(6);
        return zoom->moveTarget->localPosition().z;
    };
    const float small = settle(1.6f);
    EXPECT_NEAR(small, 0.0f, 0.01f) << "size 1.6 keeps the authored place";
    // Further back is a smaller local z: from about 0 at size 1.6 to about -5 at size 3.2.
    EXPECT_NEAR(settle(3.2f), small - 5.0f, 0.01f);
}

TEST_F(PresentationTest, TheCameraRigFollowsTheHoleAtItsOffset) {
    auto* follow = world->FindObjectOfType<HoleCameraController>();
    ASSERT_NE(follow, nullptr);
    const Vector3 offset = follow->offset;
    hole()->transform()->setPosition(HolePos() + Vector3(6, 0, 4));
    RunFor(1.5);
    const Vector3 cam = follow->mCameraTransform->position();
    // The offset points from the camera to the hole, hence the subtraction. The hole jumped about
    // 7.2 units, and the rig gets 1.5 seconds to catch up.
    EXPECT_LT(engine::Distance(cam, HolePos() - offset), 0.01f);
}

TEST_F(PresentationTest, ASkinShowsItsModelAndColoursTheRim) {
    auto* skins = hole()->GetComponent<HoleSkinManager>();
    ASSERT_NE(skins, nullptr);
    ASSERT_EQ(skins->skins.size(), DataManager::Instance()->holeSkinDataList->skinList.size());
    EXPECT_EQ(skins->testSkin, Profile::Instance().CurrentSkin()) << "the equipped skin at start";
    // Two skins in a row, so the second pass also proves that the first skin's model was switched
    // off again.
    for (SkinType type : {SkinType::Element_Fire, SkinType::BiNgo}) {
        skins->SetSkin(type);
        const HoleSkinData& data = DataManager::Instance()->holeSkinDataList->GetHoleSkinData(type);
        int shown = 0;
        for (auto& s : skins->skins) {
            shown += s->gameObject()->activeSelf();
            EXPECT_EQ(s->gameObject()->activeSelf(), s->skinType == type);
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(skins->currentHoleSkin->skinType, type);
        EXPECT_EQ(skins->holeGradientRender->sharedMaterial()->GetColor("_TopColor"), data.gradientColor.topColor);
        EXPECT_EQ(skins->currentHoleSkin->innerRender->sharedMaterial()->GetColor("_BottomColor"),
                  data.gradientColor.bottomColor);
        EXPECT_EQ(skins->currentHoleSkin->innerRender->gameObject()->activeSelf(), data.showFixInner);
        EXPECT_EQ(skins->xpGroup->activeSelf(), data.showXp);
    }
}

TEST_F(PresentationTest, ASwallowFlashesAndBouncesTheHole) {
    auto* flash = hole()->GetComponent<HoleCollectEffect>();
    auto* bounce = hole()->GetComponent<HoleSpring>();
    ASSERT_TRUE(flash && bounce);
    RunFor(3);
    auto flashNow = [&] {
        engine::MaterialPropertyBlock block;
        // The flash is set per renderer through a property block, so it is read from there and not
        // from the material.
        flash->holeRender->GetPropertyBlock(block);
        return block.GetFloat("_Flash");
    };
    EXPECT_NEAR(flashNow(), 1.0f, 0.01f) << "rests at the plain look";
    EXPECT_FALSE(bounce->composite->enabled()) << "the bounce waits for the first swallow";
    // Taken at rest before any swallow; the squash and the final return are both measured against
    // it.
    const float full = bounce->springScale->transform()->localScale().x;

    ClearLevel();
    Unit* u = AddUnit("Ninja", HolePos());
    StartRound();
    ASSERT_TRUE(RunUntil([&] { return CountCollected(u) > 0; }, 300));
    // The flash and the squash need not reach their extremes in the same frame, so each is tracked
    // over half a second. The start values lie beyond the expected range, so the first frame
    // replaces them.
    float peak = 0, low = 10;
    for (int f = 0; f < 30; ++f) {
        RunFrames(1);
        peak = std::max(peak, flashNow());
        low = std::min(low, bounce->springScale->transform()->localScale().x);
    }
    EXPECT_GT(peak, 1.1f) << "a flash toward white";
    EXPECT_TRUE(bounce->active && bounce->composite->enabled());
    EXPECT_LT(low, full * 0.97f) << "a squash";
    RunFor(3);
    EXPECT_NEAR(flashNow(), 1.0f, 0.01f);
    EXPECT_NEAR(bounce->springScale->transform()->localScale().x, full, 0.01f);
}

TEST_F(PresentationTest, AGrowthStepShowsTheLevelUpTextAndShakesTheCamera) {
    StartRound();
    ASSERT_NE(ShakeController::Instance(), nullptr);
    auto* brain = world->FindObjectOfType<engine::CameraBrain>();
    auto* holder = hole()->levelupTextController->levelupHolder.get();
    ASSERT_TRUE(brain && holder);
    // Gives the camera time to settle, so that the distance measured below starts at zero.
    RunFor(1);
    // The shake is what the camera shows beyond the live shot.
    auto shake = [&] { return engine::Distance(brain->outputState().position, brain->activeVirtualCamera()->state().position); };
    EXPECT_LT(shake(), 1e-4f);
    hole()->HoleUpLevelSize();
    RunFrames(3);
    ASSERT_EQ(holder->childCount(), 1);
    // The pointer stays usable after the text has gone, because the text is switched off and
    // returned to its pool, not destroyed.
    engine::GameObject* text = holder->GetChild(0)->gameObject();
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "LEVEL UP!");
    EXPECT_GT(shake(), 0.01f) << "the level-up shake";
    RunFor(1.5);
    EXPECT_FALSE(text->activeSelf()) << "back in its pool";
}

// The clock rides above the hole; the texts start above it, and give way to LEVEL UP!.
TEST_F(PresentationTest, XpTextsNeverCoverTheRoundsClockNorMeetTheLevelUpText) {
    StartRound();
    RunFor(1);
    auto* clock = world->Find("TimeGroup")->GetComponent<engine::RectTransform>();
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(texts()->keepClear.get(), clock);
    auto& canvases = world->System<engine::CanvasSystem>();
    // Returns the lowest and highest screen y of a rect. The clock's corners are world positions
    // and have to be projected first; the collect texts' corners are already in screen pixels.
    auto screenRect = [&](const engine::RectTransform* r, bool project) {
        Vector3 c[4];
        r->GetWorldCorners(c);
        float lo = 1e9f, hi = -1e9f;
        for (const Vector3& w : c) {
            engine::Vector2 p(w.x, w.y);
            if (project) canvases.Project(w, p);
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        return std::pair(lo, hi);
    };
    int checked = 0;
    for (int i = 0; i < 8; ++i) texts()->RequestSpawnXp(1);
    for (int f = 0; f < 150; ++f) {
        RunFrames(1);
        // Measured anew each frame, since the clock's place on the screen can shift while the
        // texts are flying.
        const float clockTop = screenRect(clock, true).second;
        for (CollectText* t : world->FindObjectsOfType<CollectText>()) {
            EXPECT_GE(screenRect(t->GetComponent<engine::RectTransform>(), false).first, clockTop - 0.5f) << "frame " << f;
            ++checked;
        }
    }
    // Counts every text in every frame, so the loop can't pass merely because no text appeared.
    EXPECT_GT(checked, 50);

    for (int i = 0; i < 8; ++i) texts()->RequestSpawnXp(1);
    // At a fifth of a second apart, two texts at most are out by now; the other six or more still
    // wait in the queue, which the last check needs.
    RunFor(0.3);
    ASSERT_FALSE(world->FindObjectsOfType<CollectText>().empty());
    hole()->HoleUpLevelSize();
    RunFrames(2);
    EXPECT_TRUE(world->FindObjectsOfType<CollectText>().empty()) << "the texts in flight gave way";
    RunFor(0.5);
    EXPECT_TRUE(world->FindObjectsOfType<CollectText>().empty()) << "and wait while LEVEL UP! shows";
    RunFor(1.5);
    EXPECT_FALSE(world->FindObjectsOfType<CollectText>().empty()) << "then the queue goes on";
}

TEST_F(PresentationTest, TheShopPreviewShowsOnlyWithTheShopAndWearsThePickedSkin) {
    // The search includes inactive objects, so the preview is found even if it is switched off
    // while the shop is closed.
    auto* preview = world->FindObjectOfType<HoleShopRender>(true);
    ASSERT_NE(preview, nullptr) << "the scene has the shop's hole preview";
    RunFrames(2);
    EXPECT_FALSE(preview->holeManager->gameObject()->activeSelf());
    EXPECT_FALSE(preview->shopCamera->gameObject()->activeSelf());
    // Set before the show event, because the preview puts on the equipped skin when the shop
    // opens.
    Profile::Instance().SetCurrentSkin(SkinType::Kitty);
    UIShopPopup::onShow.Invoke();
    EXPECT_TRUE(preview->holeManager->gameObject()->activeSelf());
    EXPECT_TRUE(preview->shopCamera->gameObject()->activeSelf());
    EXPECT_EQ(preview->holeManager->testSkin, SkinType::Kitty);
    // Picking an item changes the previewed skin at once, with no need to show the shop again.
    UIShopItem::OnSelected.Invoke(SkinType::Shark);
    EXPECT_EQ(preview->holeManager->testSkin, SkinType::Shark);
    UIShopPopup::onHide.Invoke();
    EXPECT_FALSE(preview->holeManager->gameObject()->activeSelf());
    EXPECT_FALSE(preview->shopCamera->gameObject()->activeSelf());
}

}  // namespace
