// Closing the settings on the real gameplay scene puts back the hub the level shows: the early
// levels keep their side columns and settings button away (the desktop opens the settings by key).
#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "meta/Popups/PopupSetting.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace engine;

namespace {

class HubAfterSettingsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    // Where the shop button stands once the hub has settled.
    Vector3 ShopButtonAfterSettings(int level, Vector3& before) {
        Profile& p = Profile::Instance();
        p.SetLevel(level);
        p.SetIsHoleUpgradeTutorialComplete(true);
        p.SetIsUpgradeOutOfMoneyComplete(true);
        p.SetClaimedFreeSkin(true);
        SceneManager::LoadScene("Gameplay");
        EXPECT_TRUE(RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300));
        auto* hub = world->FindObjectOfType<UIAnimationsController>();
        EXPECT_TRUE(hub && hub->shopButton);
        if (!hub || !hub->shopButton) return {};
        RunFor(3);
        before = hub->shopButton->transform()->position();
        PopupSetting::Show();
        RunFor(1);
        PopupSetting::Dismiss();
        RunFor(3);
        EXPECT_TRUE(hub->coinGroup && hub->coinGroup->activeInHierarchy()) << "the coins are back";
        EXPECT_TRUE(hub->gemGroup && hub->gemGroup->activeInHierarchy()) << "the gems are back";
        return hub->shopButton->transform()->position();
    }
};

TEST_F(HubAfterSettingsTest, ClosingTheSettingsPutsBackTheHubTheLevelShows) {
    for (int level : {2, 3, 8}) {
        SCOPED_TRACE(level);
        Vector3 before;
        const Vector3 after = ShopButtonAfterSettings(level, before);
        EXPECT_NEAR(after.x, before.x, 1) << "the shop button moved from " << before.x << " to " << after.x;
        EXPECT_NEAR(after.y, before.y, 1);
    }
}

}  // namespace
