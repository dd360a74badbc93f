// The keyboard's and gamepad's focus: which elements can take it, how the keys move it, a
// submit tapping through the pointer path, a cover taking the focus and giving it back, and
// the stick steering where the map is free.
#include <map>

#include "UiFixture.h"
#include "engine/ui/Joystick.h"

using namespace ui_test;

namespace {

class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The map: a full-screen touch area behind the UI, with the joystick on it.
        area = MakeImage("Area", nullptr, {0, 0}, {1080, 1920});
        area->color = Color::Clear();
        area->raycastBehindUI = true;
        Image* bg = MakeImage("Background", area->transform(), {0, -600}, {300, 300});
        Image* knob = MakeImage("Handle", bg->transform(), {0, 0}, {120, 120});
        bg->raycastTarget = knob->raycastTarget = false;
        stick = area->gameObject()->AddComponent<Joystick>();
        stick->background = static_cast<RectTransform*>(bg->transform());
        stick->handle = static_cast<RectTransform*>(knob->transform());
        // Two rows of two near the top, and a third row with one, off-centre.
        for (auto [name, pos] : {std::pair{"TopLeft", Vector2(-300, 700)}, {"TopRight", Vector2(300, 700)},
                                 {"MidLeft", Vector2(-300, 400)}, {"MidRight", Vector2(300, 400)},
                                 {"Low", Vector2(200, 100)}})
            buttons[name] = MakeButton(name, nullptr, pos, {240, 140});
        RunFrames(1);
    }
    UINavigation& nav() { return world->System<EventSystem>().navigation(); }
    std::string Focused() {
        GameObject* go = nav().selected();
        return go ? go->name : "";
    }
    void Press(KeyCode k) {
        Input::InjectKey(k, true);
        RunFrames(1);
        Input::InjectKey(k, false);
        RunFrames(3);  // the tap's touch goes down and up
    }
    void Stick(Vector2 tilt, int frames = 2) {
        Input::InjectPadStick(tilt);
        RunFrames(frames);
    }
    Image* area = nullptr;
    Joystick* stick = nullptr;
    std::map<std::string, Button*> buttons;
};

TEST_F(NavigationTest, KeysMoveTheFocusAmongTheButtonsATapWouldReach) {
    EXPECT_EQ(Focused(), "");
    // A switched-off button and one under something else are passed over.
    buttons["TopRight"]->interactable = false;
    MakeImage("Sticker", nullptr, {300, 400}, {100, 100});  // over MidRight's centre
    Press(KeyCode::Tab);
    EXPECT_TRUE(nav().shown());
    EXPECT_EQ(Focused(), "Low") << "first the one nearest the middle of the screen";
    struct Step {
        KeyCode key;
        const char* to;
    };
    const Step steps[] = {
        {KeyCode::Tab, "TopLeft"},    // wraps round in reading order
        {KeyCode::Tab, "MidLeft"},    // TopRight and MidRight cannot be reached
        {KeyCode::PadUp, "TopLeft"},  //
        {KeyCode::PadUp, "TopLeft"},  // nothing above
        {KeyCode::PadRight, "TopLeft"},  // Low lies more below than to the right
        {KeyCode::PadDown, "MidLeft"},
        {KeyCode::PadRight, "Low"},
        {KeyCode::PadLeft, "MidLeft"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("to ") + s.to);
        Press(s.key);
        EXPECT_EQ(Focused(), s.to);
    }
    Input::InjectKey(KeyCode::LeftShift, true);
    Press(KeyCode::Tab);
    Input::InjectKey(KeyCode::LeftShift, false);
    RunFrames(1);
    EXPECT_EQ(Focused(), "TopLeft") << "Shift+Tab goes back";
    EXPECT_EQ(buttons["TopLeft"]->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_TRUE(clicks.empty()) << "moving taps nothing";

    // A real touch hides the focus.
    Tap(Px({0, -300}));
    EXPECT_FALSE(nav().shown());
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(buttons["TopLeft"]->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(NavigationTest, SubmitTapsTheFocusedButtonThroughThePointerPath) {
    Record(buttons["MidLeft"]->gameObject());
    // The first press of a submit key only shows the focus.
    Press(KeyCode::Return);
    EXPECT_EQ(Focused(), "Low");
    EXPECT_TRUE(clicks.empty());
    nav().Select(buttons["MidLeft"]->gameObject());
    for (KeyCode k : {KeyCode::Return, KeyCode::Space, KeyCode::JoystickButton0}) {
        SCOPED_TRACE(static_cast<int>(k));
        clicks.clear();
        journal.clear();
        Input::InjectKey(k, true);
        RunFrames(3);
        EXPECT_TRUE(buttons["MidLeft"]->IsPressed()) << "held down while the key is";
        EXPECT_TRUE(clicks.empty());
        Input::InjectKey(k, false);
        RunFrames(3);
        EXPECT_EQ(clicks, Names{"MidLeft"});
        EXPECT_EQ(journal, (Names{"MidLeft:enter", "MidLeft:down", "MidLeft:up", "MidLeft:click", "MidLeft:exit"}));
        EXPECT_TRUE(nav().shown()) << "its own taps keep the focus";
        EXPECT_EQ(Focused(), "MidLeft");
    }
    EXPECT_FALSE(stick->isHeld()) << "the tap went to the button, not the map";
}

TEST_F(NavigationTest, ACoverTakesTheFocusAndGivesItBackWhenItGoes) {
    Press(KeyCode::Tab);
    nav().Select(buttons["TopRight"]->gameObject());
    // A popup: a full-screen mask that closes on a tap, and a panel with two buttons.
    GameObject* popup = CreateUIObject("Popup", canvas->transform());
    static_cast<RectTransform*>(popup->transform())->Stretch();
    MakeButton("Mask", popup->transform(), {0, 0}, {1080, 1920});
    MakeImage("Panel", popup->transform(), {0, 0}, {800, 800});
    MakeButton("Ok", popup->transform(), {-150, -200}, {200, 120});
    MakeButton("Close", popup->transform(), {300, 300}, {100, 100});
    RunFor(0.5);
    EXPECT_EQ(Focused(), "Ok") << "the popup's button nearest the middle, never its mask";
    Press(KeyCode::PadUp);
    EXPECT_EQ(Focused(), "Close");
    std::vector<Selectable*> reachable;
    nav().Candidates(reachable);
    EXPECT_EQ(reachable.size(), 2u) << "only the popup's own buttons";
    popup->SetActive(false);
    RunFor(0.5);
    EXPECT_EQ(Focused(), "TopRight") << "back where it was before the popup";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(NavigationTest, TheStickSteersWhereTheMapIsFreeAndMovesTheFocusWhereItIsNot) {
    Stick({1, 0});
    EXPECT_TRUE(stick->isHeld()) << "the stick's finger landed on the map";
    Stick({1, 0}, 3);
    EXPECT_GT(stick->Horizontal(), 0.9f);
    EXPECT_EQ(Focused(), "") << "steering shows no focus";
    Stick({0, 0});
    EXPECT_FALSE(stick->isHeld());

    // The arrow keys are a stick too.
    Input::InjectKey(KeyCode::UpArrow, true);
    RunFrames(4);
    EXPECT_TRUE(stick->isHeld());
    EXPECT_GT(stick->Vertical(), 0.9f);
    Input::InjectKey(KeyCode::UpArrow, false);
    RunFrames(2);
    EXPECT_FALSE(stick->isHeld());

    // A cover over the stick's spot: now it moves the focus, one step per push and again
    // while held.
    Image* cover = MakeImage("Cover", nullptr, {0, 0}, {1080, 1920});
    MakeButton("A", cover->transform(), {-300, 0}, {200, 120});
    MakeButton("B", cover->transform(), {0, 0}, {200, 120});
    MakeButton("C", cover->transform(), {300, 0}, {200, 120});
    RunFrames(1);
    Stick({0.9f, 0.1f});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(Focused(), "B") << "the first push shows the focus";
    Stick({0, 0});
    Stick({0.9f, 0.1f});
    EXPECT_EQ(Focused(), "C");
    Stick({-1, 0}, 2);
    EXPECT_EQ(Focused(), "B");
    RunFor(0.6);  // held past the repeat delay
    EXPECT_EQ(Focused(), "A");
    Stick({0, 0});
    EXPECT_TRUE(clicks.empty());

    // Given to the developer keys, the arrows do neither.
    nav().arrowKeys = false;
    Input::InjectKey(KeyCode::RightArrow, true);
    RunFrames(3);
    Input::InjectKey(KeyCode::RightArrow, false);
    RunFrames(2);
    EXPECT_EQ(Focused(), "A");
    cover->gameObject()->SetActive(false);
    Input::InjectKey(KeyCode::RightArrow, true);
    RunFrames(3);
    EXPECT_FALSE(stick->isHeld());
    Input::InjectKey(KeyCode::RightArrow, false);
    RunFrames(1);
}

}  // namespace
