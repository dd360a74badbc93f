/*
 * Feeds touches into a UI canvas and checks which objects receive which pointer events, and in
 * what order. Touch queues input and RunFrames lets the event system handle it, so each
 * expectation comes after the frames that produce it. Recorded objects write to a shared journal
 * that TakeJournal empties, and buttons made by the fixture add their name to clicks. Positions
 * are in canvas units from the centre, two to a screen pixel, and Px converts them.
 */
#include "UiFixture.h"

using namespace ui_test;

namespace {

class EventTest : public UiTest {};

// Press and release run in separate frames, so each half of the sequence is checked by itself.
// Lifting the finger also ends the hover, which is why the exits follow the click.
TEST_F(EventTest, ATapSendsEnterDownUpClickExit) {
    Image* panel = MakeImage("Panel", nullptr, {0, 0}, {400, 400});
    Image* icon = MakeImage("Icon", panel->transform(), {0, 0}, {100, 100});
    Record(panel->gameObject());
    Record(icon->gameObject());
    Touch(TouchPhase::Began, Px({0, 0}));
    RunFrames(1);
    // Enter reaches every object newly under the pointer; down goes to the top-most handler.
    EXPECT_EQ(TakeJournal(), (Names{"Icon:enter", "Panel:enter", "Icon:down"}));
    Touch(TouchPhase::Ended, Px({0, 0}));
    RunFrames(1);
    EXPECT_EQ(TakeJournal(), (Names{"Icon:up", "Icon:click", "Icon:exit", "Panel:exit"}));
}

// The picture is what the touch hits, but the card above it in the hierarchy handles the events.
// It gets one of each, not one for itself and another for its child.
TEST_F(EventTest, EventsGoToTheNearestAncestorThatHandlesThem) {
    Image* card = MakeImage("Card", nullptr, {0, 0}, {400, 400});
    MakeImage("Picture", card->transform(), {0, 0}, {100, 100});  // no handlers of its own
    Record(card->gameObject());
    Tap(Px({0, 0}));
    EXPECT_EQ(TakeJournal(), (Names{"Card:enter", "Card:down", "Card:up", "Card:click", "Card:exit"}));
}

// A click needs press and release on the same element. The up still goes to A, so it can leave its
// pressed state although the finger is now over B.
TEST_F(EventTest, ReleasingOverAnotherElementDoesNotClick) {
    Button* a = MakeButton("A", nullptr, {-200, 0}, {200, 200});
    Button* b = MakeButton("B", nullptr, {200, 0}, {200, 200});
    Record(a->gameObject());
    Record(b->gameObject());
    Touch(TouchPhase::Began, Px({-200, 0}));
    Touch(TouchPhase::Moved, Px({200, 0}));
    Touch(TouchPhase::Ended, Px({200, 0}));
    RunFrames(3);
    // The pressed element gets the up; nobody clicks.
    EXPECT_EQ(TakeJournal(), (Names{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
    EXPECT_TRUE(clicks.empty());
}

// A scrolling list: handles drags only.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(DragRecorder)
public:
    // Must be set before the first drag, since the handlers use it unchecked. The test points it
    // at the fixture's journal so list and item events share one order.
    std::vector<std::string>* journal = nullptr;
    // Sum of the deltas received, in screen pixels.
    Vector2 moved{0, 0};
    void OnBeginDrag(PointerEventData&) override { journal->push_back("List:beginDrag"); }
    void OnDrag(PointerEventData& e) override {
        moved += e.delta;
        journal->push_back("List:drag");
    }
    void OnEndDrag(PointerEventData&) override { journal->push_back("List:endDrag"); }
};

// The item has no drag handler, so the drag goes to its list. Until the threshold is crossed the
// press still belongs to the item; after that it can no longer become a click.
TEST_F(EventTest, DraggingAListFromOneOfItsButtonsScrollsAndCancelsTheClick) {
    Image* list = MakeImage("List", nullptr, {0, 0}, {800, 800});
    auto* drag = list->gameObject()->AddComponent<DragRecorder>();
    drag->journal = &journal;
    Button* item = MakeButton("Item", list->transform(), {0, 0}, {300, 100});
    Record(item->gameObject());
    Touch(TouchPhase::Began, Px({0, 0}));
    RunFrames(1);
    Touch(TouchPhase::Moved, Px({0, 8}));  // 4 px: under the 10 px threshold
    RunFrames(1);
    EXPECT_EQ(TakeJournal(), (Names{"Item:enter", "Item:down"}));
    Touch(TouchPhase::Moved, Px({0, 40}));  // 20 px
    RunFrames(1);
    // The list takes the pointer over: the item gets its up now.
    EXPECT_EQ(TakeJournal(), (Names{"List:beginDrag", "Item:up", "List:drag"}));
    Touch(TouchPhase::Moved, Px({0, 44}));
    // The two moves give a single drag event whose delta covers both, so no distance is lost.
    Touch(TouchPhase::Moved, Px({0, 46}));  // moves within one frame merge
    RunFrames(1);
    Touch(TouchPhase::Ended, Px({0, 46}));
    RunFrames(1);
    // The exit comes only now because the finger never left the item: 46 units is inside its half
    // height of 50.
    EXPECT_EQ(TakeJournal(), (Names{"List:drag", "List:endDrag", "Item:exit"}));
    EXPECT_TRUE(clicks.empty());
    // The first 4 px were used up below the threshold. What counts is 16 px up to the 20 px mark
    // and 3 px more up to 23.
    EXPECT_FLOAT_EQ(drag->moved.y, 19);  // screen pixels from the 4 px mark
}

// Compares three ways to block a button: its own flag, a group's interactable flag and a group's
// blocksRaycasts. The click count must stay put through each and move again once all are lifted.
TEST_F(EventTest, ButtonsClickOnlyWhenInteractable) {
    Button* play = MakeButton("Play", nullptr);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, (Names{"Play"}));

    play->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks.size(), 1u);

    play->interactable = true;
    // Placed on the canvas, the group governs the button below it.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;  // still catches the tap, but the button does not react
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Play"}));

    group->interactable = true;
    group->blocksRaycasts = false;  // taps go through
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks.size(), 1u);

    group->blocksRaycasts = true;
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, (Names{"Play", "Play"}));
}

// Close is 100 units wide on a canvas that sorts higher, so it wins at the centre. At x = 75 the
// tap is past its edge at 50 and falls through to the larger button.
TEST_F(EventTest, TheTopMostButtonTakesTheTap) {
    MakeButton("Below", nullptr);
    Canvas* popups = MakeCanvas("Popups", 10);
    MakeButton("Close", popups->transform(), {0, 0}, {100, 100});
    Tap(Px({0, 0}));
    Tap(Px({75, 0}));
    EXPECT_EQ(clicks, (Names{"Close", "Below"}));
}

TEST_F(EventTest, AButtonTintsWhilePressedAndWhenDisabled) {
    Button* b = MakeButton("B", nullptr);
    Image* img = b->gameObject()->GetComponent<Image>();
    // Without a fade the tint is complete within one frame, so the colours can be compared
    // exactly.
    b->colors.fadeDuration = 0;
    Touch(TouchPhase::Began, Px({0, 0}));
    RunFrames(1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_FLOAT_EQ(img->DrawColor().r, b->colors.pressedColor.r);
    Touch(TouchPhase::Ended, Px({0, 0}));
    RunFrames(1);
    EXPECT_FLOAT_EQ(img->DrawColor().r, 1);
    b->interactable = false;
    RunFrames(1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_FLOAT_EQ(img->DrawColor().a, b->colors.disabledColor.a);
}

// The handler hides the popup, and with it the button being clicked, while the event system is
// still busy with that release.
TEST_F(EventTest, AClickThatHidesItsPopupEndsCleanly) {
    Image* popup = MakeImage("Popup", nullptr, {0, 0}, {600, 600});
    Button* close = MakeButton("Close", popup->transform(), {0, 0}, {100, 100});
    close->onClick.AddListener([popup] { popup->gameObject()->SetActive(false); });
    Record(popup->gameObject());
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, (Names{"Close"}));
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // The hidden popup gets no exit; nothing is left pressed.
    EXPECT_EQ(TakeJournal(), (Names{"Popup:enter"}));
    // The touch must leave no pointer entry behind, or the system would go on referring to the
    // hidden objects.
    EXPECT_EQ(world->System<EventSystem>().GetPointer(0), nullptr);
}

}  // namespace
