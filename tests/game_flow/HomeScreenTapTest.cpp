// The home screen inside the real gameplay scene, tapped by screen position through the input
// layer: the full-screen joystick declared after it must never take a button's touch.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "game/data/Profile.h"
#include "game/flow/DesktopKeys.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMagnet.h"
#include "game/hole/HoleMoving.h"
#include "meta/Popups/PopupSetting.h"
#include "meta/Popups/UIGetMoreGemsPopup.h"
#include "meta/Popups/UIGetMoreGoldPopup.h"
#include "meta/Shop/UIShopPopup.h"
#include "meta/Wheel/UISpinWheelPopup.h"
#include "services/Ads.h"
#include "services/ServicesFixture.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace engine;

namespace {

class HomeScreenTapTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameBootstrap::Install(*world);
        StartAds();
    }
    // No coins: the three upgrades sell for a video.
    void EnterMenuAt(int level) {
        auto& p = Profile::Instance();
        p.SetLevel(level);
        p.SetSizeLevel(1);
        p.SetTimeLevel(1);
        p.SetXpLevel(1);
        p.SetClaimedFreeSkin(true);
        SceneManager::LoadScene("Gameplay");
        ASSERT_NE(GameController::Instance(), nullptr);
        ASSERT_TRUE(RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300));
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
        RunFor(1);  // the last bars finish sliding in
        home = world->Find("HomeScreen");
        ASSERT_NE(home, nullptr);
        hole = GameController::Instance()->Hole.get();
        ASSERT_NE(hole, nullptr);
    }
    GameState State() { return GameController::Instance()->CurrentState(); }
    void FinishVideo() {
        mediation->FireDisplayed(platform::AdFormat::Rewarded);
        mediation->FireRewardReceived();
        mediation->FireHidden(platform::AdFormat::Rewarded);
        mediation->FireLoaded(platform::AdFormat::Rewarded);
        RunFrames(1);
    }
    // A button a player can see and press: interactable, on screen, not scaled away.
    static bool Visible(Button* b) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) return false;
        Vector3 c[4];
        static_cast<RectTransform*>(b->transform())->GetWorldCorners(c);
        const bool sized = c[2].x - c[0].x > 4 && c[2].y - c[0].y > 4;
        const Vector2 m = ScreenCentre(b->gameObject());
        return sized && m.x > 0 && m.y > 0 && m.x < Screen::width() && m.y < Screen::height();
    }
    GameObject* home = nullptr;
    Hole* hole = nullptr;
};

// Level 2 shows only the upgrade bar (its tutorial); level 7, once the free skin is claimed, shows every button. A fresh
// world for each.
class HomeScreenButtonsTest : public HomeScreenTapTest, public ::testing::WithParamInterface<int> {};

TEST_P(HomeScreenButtonsTest, EveryVisibleButtonAnswersATapAtItsScreenPosition) {
    const int level = GetParam();
    {
        EnterMenuAt(level);
        auto& p = Profile::Instance();
        auto video = [&](const char* placement, std::function<bool()> done) {
            return [=, this] {
                ASSERT_EQ(Ads::Instance()->rewardPlacement, placement);
                FinishVideo();
                EXPECT_TRUE(done());
            };
        };
        // What each button is for; a button not listed here must at least get its click.
        // The "+" offers stay in the scene once made: closed is hidden.
        auto OfferClosesByItsButton = [&](auto& popup) {
            ASSERT_TRUE(popup);
            RunFor(1);
            Tap(popup->closeButton->gameObject());
            RunFor(1);
            EXPECT_FALSE(popup && popup->gameObject()->activeInHierarchy()) << "closed by its button";
        };
        std::map<std::string, std::function<void()>> effects = {
            {"SizeUpgrade/PriceButton", video("upgrade_size", [&] { return p.SizeLevel() == 2; })},
            {"TimeUpgrade/PriceButton", video("upgrade_time", [&] { return p.TimeLevel() == 2; })},
            {"XpUpgrade/PriceButton", video("upgrade_power", [&] { return p.XpLevel() == 2; })},
            {"TimeBooster", video("buff_time", [&] { return hole->bonusTime > 0; })},
            {"MagnetBooster", video("buff_magnet", [&] { return hole->holeMangent->IsBoosterOn(); })},
            {"SpeedBooster", video("buff_speed", [&] { return hole->HoleMoving->usingBooster; })},
            {"SettingsButton",
             [&] {
                 ASSERT_TRUE(PopupSetting::Instance);
                 // The popup's own close button answers too, once it has grown in.
                 RunFor(1);
                 Tap(PopupSetting::Instance->closeButton->gameObject());
                 RunFor(1);
                 EXPECT_FALSE(PopupSetting::Instance) << "closed by its button";
             }},
            {"ShopButton",
             [&] {
                 ASSERT_TRUE(UIShopPopup::Instance);
                 RunFor(1);
                 Tap(UIShopPopup::Instance->closeButton->gameObject());
                 EXPECT_FALSE(UIShopPopup::Instance) << "closed by its button";
                 RunFor(1.5);  // the home screen slides back
             }},
            {"Coin/Plus", [&] { OfferClosesByItsButton(UIGetMoreGoldPopup::Instance); }},
            {"Gem/Plus", [&] { OfferClosesByItsButton(UIGetMoreGemsPopup::Instance); }},
            {"WheelButton",
             [&] {
                 ASSERT_TRUE(UISpinWheelPopup::Instance);
                 RunFor(1);
                 Tap(UISpinWheelPopup::Instance->closeButton->gameObject());
                 EXPECT_FALSE(UISpinWheelPopup::Instance) << "closed by its button";
                 RunFor(1.5);
             }},
        };
        int tapped = 0;
        for (Button* b : home->GetComponentsInChildren<Button>()) {
            if (!Visible(b)) continue;
            const bool named = b->name() == "PriceButton" || b->name() == "Plus";  // by their bar
            const std::string path = named ? b->transform()->parent()->name() + "/" + b->name() : b->name();
            SCOPED_TRACE(path);
            int clicks = 0;
            b->onClick.AddListener([&] { ++clicks; });
            Tap(ScreenCentre(b->gameObject()));
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(State(), GameState::Menu) << "a tap on a button never starts the round";
            if (auto it = effects.find(path); it != effects.end()) {
                it->second();
                effects.erase(it);
            }
            ++tapped;
        }
        EXPECT_GE(tapped, level == 2 ? 3 : 10);
        if (level == 7)
            for (auto& [path, effect] : effects) ADD_FAILURE() << path << " was not on the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HomeScreenButtonsTest, ::testing::Values(2, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(HomeScreenTapTest, ATouchOnUIReachesNeitherTheJoystickNorTheMap) {
    EnterMenuAt(7);
    auto* stick = world->Find("Joystick")->GetComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    // The bars show values around their buttons; a finger on them still stays on the UI.
    for (const char* path : {"Top/Coin/Value", "Top/Gem/Value", "Home/Bottom/SizeUpgrade/Title"}) {
        SCOPED_TRACE(path);
        const Vector2 at = ScreenCentre(home->transform()->Find(path)->gameObject());
        Input::InjectTouch(0, TouchPhase::Began, at);
        RunFrames(1);
        EXPECT_FALSE(stick->isHeld());
        Input::InjectTouch(0, TouchPhase::Moved, at + Vector2(60, 0));
        RunFrames(1);
        EXPECT_EQ(stick->Direction(), Vector2(0, 0));
        Input::InjectTouch(0, TouchPhase::Ended, at + Vector2(60, 0));
        RunFrames(2);
        EXPECT_EQ(State(), GameState::Menu);
    }
    // The empty map between the bars: the stick takes it and the round starts.
    const Vector3 holeAt = hole->transform()->position();
    Input::InjectTouch(0, TouchPhase::Began, {270, 500});
    RunFrames(1);
    EXPECT_TRUE(stick->isHeld());
    EXPECT_EQ(State(), GameState::Hole);
    for (int i = 1; i <= 10; ++i) {
        Input::InjectTouch(0, TouchPhase::Moved, {270 + 8.0f * i, 500});
        RunFrames(1);
    }
    EXPECT_GT(stick->Horizontal(), 0.5f);
    RunFor(0.5);
    EXPECT_GT(hole->transform()->position().x, holeAt.x) << "the hole follows the stick";
    Input::InjectTouch(0, TouchPhase::Ended, {350, 500});
    RunFrames(1);
}

// The keyboard's and gamepad's focus in the real scene: the keys move it over the home screen,
// A taps what it is on, a popup takes it and gives it back, the stick still steers the hole.
class HomeScreenFocusTest : public HomeScreenTapTest {
protected:
    UINavigation& Nav() { return EventSystem::current()->navigation(); }
    std::string Focused() {
        GameObject* go = Nav().selected();
        if (!go) return "";
        return go->name == "PriceButton" ? go->transform()->parent()->name() + "/PriceButton" : go->name;
    }
    void Press(KeyCode k) {
        Input::InjectKey(k, true);
        RunFrames(1);
        Input::InjectKey(k, false);
        RunFrames(3);  // the focus's tap goes down and up
    }
    // Tab until `name` (or `target`) has the focus; false when 30 presses never got there.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 30 && Focused() != name; ++i) Press(KeyCode::Tab);
        return Focused() == name;
    }
    bool TabTo(const GameObject* target) {
        for (int i = 0; i < 30 && Nav().selected() != target; ++i) Press(KeyCode::Tab);
        return Nav().selected() == target;
    }
};

TEST_F(HomeScreenFocusTest, TheKeysAndThePadReachTapAndComeBackToTheHomeScreensButtons) {
    EnterMenuAt(7);
    auto& p = Profile::Instance();
    Press(KeyCode::Tab);
    ASSERT_TRUE(Nav().shown());
    const std::string first = Focused();
    ASSERT_NE(first, "") << "a home-screen button has the focus";
    EXPECT_TRUE(Nav().selected()->transform()->IsChildOf(home->transform()));
    Press(KeyCode::PadDown);
    EXPECT_NE(Focused(), first) << "the d-pad moves it";
    EXPECT_EQ(State(), GameState::Menu);

    // A on the settings button opens them; the popup takes the focus, B closes it and the
    // focus is back on the button.
    ASSERT_TRUE(TabTo("SettingsButton"));
    Press(KeyCode::JoystickButton0);
    ASSERT_TRUE(PopupSetting::Instance) << "A tapped the settings button";
    RunFor(1);
    ASSERT_NE(Nav().selected(), nullptr);
    EXPECT_TRUE(Nav().selected()->transform()->IsChildOf(PopupSetting::Instance->transform()))
        << Focused() << " is not on the settings popup";
    // A switch answers A as it answers a finger.
    ASSERT_TRUE(TabTo(PopupSetting::Instance->musicButton->gameObject()));
    const bool musicOn = p.MusicOn();
    Press(KeyCode::JoystickButton0);
    EXPECT_NE(p.MusicOn(), musicOn);
    Press(KeyCode::JoystickButton0);
    EXPECT_EQ(p.MusicOn(), musicOn);
    Press(KeyCode::JoystickButton1);
    RunFor(1.5);
    EXPECT_FALSE(PopupSetting::Instance) << "B closed it";
    EXPECT_EQ(Focused(), "SettingsButton") << "the focus came back from the popup";

    // Return buys the size upgrade with its video, as a tap does.
    ASSERT_TRUE(TabTo("SizeUpgrade/PriceButton"));
    Press(KeyCode::Return);
    ASSERT_EQ(Ads::Instance()->rewardPlacement, "upgrade_size");
    FinishVideo();
    EXPECT_EQ(p.SizeLevel(), 2);
    EXPECT_EQ(State(), GameState::Menu) << "no key so far started the round";

    // The stick starts the round and steers the hole.
    const Vector3 holeAt = hole->transform()->position();
    Input::InjectPadStick({1, 0});
    RunFrames(2);
    EXPECT_EQ(State(), GameState::Hole);
    RunFor(0.5);
    EXPECT_GT(hole->transform()->position().x, holeAt.x + 0.5f) << "the hole follows the stick";
    Input::InjectPadStick({0, 0});
    RunFrames(2);
}

}  // namespace
