// The round's end on the real gameplay scene: "WELL DONE!" and "TIME UP" stand clear of the
// "+1.5" texts still rising from the hole when the last soldiers drop in, and those texts fade
// out below the power bar.
#include <string>
#include <vector>

#include "GameplayScene.h"
#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/data/PowerProgress.h"
#include "game/flow/GameStates.h"
#include "game/hole/presentation/CollectText.h"
#include "game/hole/presentation/CollectTextController.h"

using namespace engine;

namespace {

// Spawns a burst of collect texts in the loaded gameplay scene and checks on each frame that none
// of them crosses an end banner or the power bar. SetUp installs the bootstrap before it loads the
// scene, and the test finds the controller and the round there. ScreenRect and Overlap then turn
// the objects into rectangles and compare them.
class RoundEndLayoutTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        ASSERT_TRUE(testing_support::LoadGameplayToMenu(*world, 7));
    }
    static engine::Rect ScreenRect(const Transform* t) {
        Vector3 c[4];
        // Corners 0 and 2 are taken as minimum and maximum, which holds for a rectangle that is
        // neither rotated nor mirrored. The cast result is used directly, so t has to be a
        // RectTransform.
        dynamic_cast<const RectTransform*>(t)->GetWorldCorners(c);
        return engine::Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so rectangles that only share an edge do not overlap: a text
        // from y 100 to 120 passes under a bar that starts at 120.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
};

TEST_F(RoundEndLayoutTest, TheEndOfRoundBannersStandClearOfTheRisingXpTexts) {
    auto* texts = world->FindObjectOfType<CollectTextController>();
    ASSERT_NE(texts, nullptr);
    auto* round = world->FindObjectOfType<GameHole>(true);
    ASSERT_NE(round, nullptr);
    for (GameObject* banner : {round->wellDoneAnimator.get(), round->timeUpAnimation.get()}) {
        ASSERT_NE(banner, nullptr);
        SCOPED_TRACE(banner->name);
        banner->SetActive(true);
        // Measured once, before the frames run, so a later movement of the banner is not followed.
        const engine::Rect bannerRect = ScreenRect(banner->transform());
        ASSERT_TRUE(round->uiPowerProgress);
        const engine::Rect barRect = ScreenRect(round->uiPowerProgress->transform());
        // A burst of swallowed soldiers as the round ends, then the texts' whole rise.
        for (int i = 0; i < 6; ++i) texts->RequestSpawnXp(1.5f);
        // Counts one per text and frame. Without the check after the loop, a run that spawned no
        // text would pass with nothing compared.
        int seen = 0;
        for (int frame = 0; frame < 150; ++frame) {
            RunFrames(1);
            for (CollectText* t : world->FindObjectsOfType<CollectText>()) {
                ++seen;
                const engine::Rect r = ScreenRect(t->transform());
                EXPECT_FALSE(Overlap(r, bannerRect))
                    << "frame " << frame << ": text at y " << r.yMin() << ".." << r.yMax() << ", banner "
                    << bannerRect.yMin() << ".." << bannerRect.yMax();
                EXPECT_FALSE(Overlap(r, barRect)) << "frame " << frame << ": text at y " << r.yMin() << ".." << r.yMax()
                                                  << " over the power bar at " << barRect.yMin();
                // Leaves at the first bad frame, so one collision does not repeat its message for
                // the rest of the rise.
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(seen, 0) << "the texts rose";
        banner->SetActive(false);
    }
}

}  // namespace
