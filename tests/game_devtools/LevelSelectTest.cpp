// The developer level jump in the real gameplay scene: there only in a developer run, and
// its buttons, tapped through the input layer, reload the scene straight at the new level.
#include "GameplayScene.h"
#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/LevelProgressManager.h"
#include "game/data/Profile.h"
#include "game/devtools/DeveloperKeys.h"
#include "game/devtools/UISelectLevel.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/Loading.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace engine;

namespace {

class LevelSelectTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    void Load(int level) {
        ASSERT_TRUE(testing_support::LoadGameplayToMenu(*world, level));
    }
    // A player taps once the home screen has come in (the scene's fade covers it until then).
    void Settle() {
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
        RunFor(1);
    }
    UISelectLevel* Selector() { return world->FindObjectOfType<UISelectLevel>(true); }
    // Taps a button and waits for the scene that button loads; no loading screen on the way.
    void TapAndReload(Button* button) {
        Ref<GameController> before(GameController::Instance());
        Tap(button->gameObject());
        ASSERT_TRUE(RunUntil(
            [&] {
                Loading* overlay = Loading::Instance();
                EXPECT_FALSE(overlay && overlay->IsShown()) << "the jump never shows the loading screen";
                GameController* now = GameController::Instance();
                return now && Ref<GameController>(now) != before && now->CurrentState() == GameState::Menu;
            },
            300));
        Settle();
    }
};

TEST_F(LevelSelectTest, APlayersGameHasNoLevelSelector) {
    Load(3);
    ASSERT_NE(Selector(), nullptr);
    EXPECT_FALSE(Selector()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Selector()->nextButton->gameObject()->activeInHierarchy());
}

TEST_F(LevelSelectTest, NextAndPrevReloadTheSceneAtOnceAndPrevStopsAtLevelOne) {
    DeveloperKeys::Install(*world);
    Load(1);
    Settle();
    ASSERT_TRUE(Selector()->gameObject()->activeInHierarchy());
    EXPECT_EQ(Selector()->levelText->text, "Lv 1");

    TapAndReload(Selector()->prevButton.get());
    EXPECT_EQ(Profile::Instance().Level(), 1) << "Prev on level 1 reloads level 1";

    TapAndReload(Selector()->nextButton.get());
    EXPECT_EQ(Profile::Instance().Level(), 2);
    EXPECT_EQ(Selector()->levelText->text, "Lv 2");
    TapAndReload(Selector()->nextButton.get());
    EXPECT_EQ(Profile::Instance().Level(), 3);
    TapAndReload(Selector()->prevButton.get());
    EXPECT_EQ(Profile::Instance().Level(), 2);
    EXPECT_EQ(Selector()->levelText->text, "Lv 2");
}

// The stage bar shows the six levels around the one jumped to, either way across a boss.
TEST_F(LevelSelectTest, AJumpAcrossABossPutsTheStageBarOnTheNewStage) {
    DeveloperKeys::Install(*world);
    Profile::Instance().SetPrevLevelProgress(7);
    Load(12);
    Settle();
    auto firstShown = [this] {
        auto* bar = world->FindObjectOfType<LevelProgressManager>(true);
        return bar && !bar->_dataList.empty() ? bar->_dataList.front().levelID : -1;
    };
    EXPECT_EQ(firstShown(), 7);
    TapAndReload(Selector()->nextButton.get());
    EXPECT_EQ(Profile::Instance().Level(), 13);
    EXPECT_EQ(firstShown(), 13);
    TapAndReload(Selector()->prevButton.get());
    EXPECT_EQ(firstShown(), 7);
}

}  // namespace
