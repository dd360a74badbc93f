// The battle's bottom row on the real gameplay scene: the native-ad card, the skill buttons and
// the camera button stand side by side above the banner, below the fight.
#include <string>
#include <utility>

#include "GameplayScene.h"
#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "platform/LocalAdNetwork.h"

using namespace engine;

namespace {

class BattleScreenLayoutTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        ASSERT_TRUE(testing_support::LoadGameplayToMenu(*world, 2));
        canvas = world->Find("Canvas")->GetComponent<RectTransform>();
        ASSERT_NE(canvas, nullptr);
    }
    // In canvas units from the bottom-left corner of the screen.
    engine::Rect CanvasRect(const std::string& path) const {
        Transform* t = canvas->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return {};
        Vector3 c[4], s[4];
        t->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(c);
        canvas->GetWorldCorners(s);
        const float scale = (s[2].y - s[0].y) / canvas->rect().height;
        return engine::Rect::MinMax({(c[0].x - s[0].x) / scale, (c[0].y - s[0].y) / scale},
                                    {(c[2].x - s[0].x) / scale, (c[2].y - s[0].y) / scale});
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    RectTransform* canvas = nullptr;
};

TEST_F(BattleScreenLayoutTest, TheNativeCardSkillsAndCameraButtonShareTheBottomAboveTheBanner) {
    const float height = canvas->rect().height;
    const engine::Rect banner(0, 0, canvas->rect().width, platform::LocalAdNetwork::BannerHeight);
    const std::pair<const char*, engine::Rect> parts[] = {
        {"native card", CanvasRect("NativeBattlePanel/NativeX")},
        {"skill row", CanvasRect("SkillBar")},
        {"camera button", CanvasRect("BattleScreen/RotateButton")},
    };
    for (const auto& [name, r] : parts) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Overlap(r, banner)) << "under the banner: y " << r.yMin();
        // The armies meet in the middle of the screen; the bottom row keeps out of it.
        EXPECT_LE(r.yMax(), 0.3f * height) << "top at " << r.yMax() << " of " << height;
        for (const auto& [other, o] : parts) {
            if (other != name) {
                EXPECT_FALSE(Overlap(r, o)) << "covers the " << other;
            }
        }
    }
    // The card is the lowest: the buttons over the rear ranks matter more than an ad there.
    EXPECT_LE(parts[0].second.yMax(), parts[1].second.yMin());
    EXPECT_LE(parts[0].second.yMax(), parts[2].second.yMin());
}

}  // namespace
