#include <string>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/Helpers/GameUtils.h"

using namespace engine;

namespace {

// Screen 540 x 960 with the 1080 x 1920 canvas: a canvas unit is half a pixel.
class TouchOnUITest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSize(540, 960);
        GameObject* c = CreateUIObject("Canvas");
        c->AddComponent<Canvas>();
        canvas = c->transform();
        // Left: a button alone. Middle: the joystick alone. Right: the joystick over a panel.
        Box("Button", {-400, 0});
        Box("Joystick", {0, 0})->tag = "Joystick";
        Box("Panel", {400, 0});
        Box("JoystickOverPanel", {400, 0})->tag = "Joystick";
    }
    GameObject* Box(const std::string& name, Vector2 pos) {
        GameObject* go = CreateUIObject(name, canvas);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->setSizeDelta({200, 200});
        rt->setAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go;
    }
    static Vector2 Px(float canvasX) { return {270 + canvasX * 0.5f, 480}; }
    Transform* canvas = nullptr;
};

TEST_F(TouchOnUITest, OneHitCountsUnlessItIsTheJoystick) {
    struct Case {
        float x;
        bool overUI;
    };
    for (Case c : {Case{-400, true}, Case{0, false}, Case{400, true}, Case{-250, false}}) {
        Input::InjectMousePosition(Px(c.x));
        RunFrames(1);
        EXPECT_EQ(GameUtils::IsPointerOverUIObject({9999, 9999}), c.overUI) << c.x;
    }
}

TEST_F(TouchOnUITest, MousePressOrFirstTouchMakesAClick) {
    bool clicked = true, onUI = true;
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_FALSE(clicked);
    EXPECT_FALSE(onUI);

    // Without a touch screen: the frame of a mouse press.
    Input::InjectMousePosition(Px(-400));
    Input::InjectMouseButton(0, true);
    RunFrames(1);
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(onUI);
    RunFrames(1);  // held, no new press
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_FALSE(clicked);
    Input::InjectMouseButton(0, false);
    RunFrames(1);

    // With one: a first touch that began or moved; the joystick alone is not UI.
    Input::SetTouchSupported(true);
    Input::InjectTouch(0, TouchPhase::Began, Px(0));
    RunFrames(1);
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(onUI);
    Input::InjectTouch(0, TouchPhase::Moved, Px(400));
    RunFrames(1);
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(onUI);
    RunFrames(1);  // stationary
    GameUtils::CheckTouchOnUI(clicked, onUI);
    EXPECT_FALSE(clicked);
    EXPECT_FALSE(onUI);
    Input::InjectTouch(0, TouchPhase::Ended, Px(400));
    RunFrames(1);
    Input::SetTouchSupported(false);
}

}  // namespace
