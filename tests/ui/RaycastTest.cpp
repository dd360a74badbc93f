/*
 * Checks which UI objects lie under a screen point and in what order, and whether a pointer is
 * over one. Tests build overlapping images and canvases through the fixture, convert canvas units
 * to pixels with Px, and compare the names from TopNames, listed topmost first. Later steps change
 * siblings, groups, transforms or touches in place, so the order of statements within a test
 * matters.
 */
#include "UiFixture.h"
#include "engine/ui/Joystick.h"

using namespace ui_test;

namespace {

class RaycastTest : public UiTest {};

TEST_F(RaycastTest, TopMostFirstByLayerThenOrderThenHierarchy) {
    // All overlap the screen centre.
    MakeImage("Back", nullptr);
    Image* front = MakeImage("Front", nullptr);
    MakeImage("FrontChild", front->transform(), {0, 0}, {50, 50});
    Canvas* high = MakeCanvas("High", 5);
    MakeImage("InHigh", high->transform());
    // The sorting layer is compared before the order: order -10 on "Top" still beats order 5 on
    // the default layer.
    Canvas* top = MakeCanvas("Top", -10, "Top");
    MakeImage("InTop", top->transform());
    // A nested canvas with its own sorting order draws above its parent canvas's order.
    Canvas* nested = MakeCanvas("Nested", 7, "Default", canvas->transform());
    MakeImage("InNested", nested->transform());

    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"InTop", "InNested", "InHigh", "FrontChild", "Front", "Back"}));
    // Sibling order is live.
    front->transform()->SetAsFirstSibling();
    // Front moves with its subtree, so Back now covers both, while FrontChild stays above its own
    // parent.
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"InTop", "InNested", "InHigh", "Back", "FrontChild", "Front"}));
    // Only what is under the point.
    EXPECT_EQ(TopNames(Px({80, 0})), (Names{"InTop", "InNested", "InHigh", "Back", "Front"}));
    // 500 canvas units is pixel 520, still on the 540-pixel-wide screen, so the list is empty
    // because no image is there.
    EXPECT_TRUE(TopNames(Px({500, 0})).empty());
}

// A few hits and many are ordered alike: canvas order first, then the later sibling above.
TEST_F(RaycastTest, FewAndManyOverlappingHitsKeepTheSameOrder) {
    Canvas* high = MakeCanvas("High", 4);
    Canvas* low = MakeCanvas("Low", -3);
    for (int count : {6, 24}) {
        SCOPED_TRACE(count);
        std::vector<GameObject*> made;
        Names perCanvas[3];
        Transform* parents[3] = {low->transform(), canvas->transform(), high->transform()};
        // (i * 2) % 3 runs 0, 2, 1, which interleaves creation across the canvases, so creation
        // order alone cannot give the right answer. With 6 images the expected numbers are 4, 1,
        // 5, 2, 3, 0.
        for (int i = 0; i < count; ++i) {
            const std::string name = "I" + std::to_string(count) + "_" + std::to_string(i);
            made.push_back(MakeImage(name, parents[(i * 2) % 3])->gameObject());
            // Inserting at the front puts the newest sibling first, matching the topmost-first
            // order.
            perCanvas[(i * 2) % 3].insert(perCanvas[(i * 2) % 3].begin(), name);
        }
        Names expected = perCanvas[2];
        expected.insert(expected.end(), perCanvas[1].begin(), perCanvas[1].end());
        expected.insert(expected.end(), perCanvas[0].begin(), perCanvas[0].end());
        EXPECT_EQ(TopNames(Px({0, 0})), expected);
        // Without this the first round's images would still be hit in the second round.
        for (GameObject* go : made) world->DestroyImmediate(go);
    }
}

TEST_F(RaycastTest, GroupsAndTargetsThatDoNotCatchRaycasts) {
    Image* under = MakeImage("Under", nullptr);
    Image* panel = MakeImage("Panel", nullptr);
    Image* icon = MakeImage("Icon", panel->transform(), {0, 0}, {60, 60});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Icon", "Panel", "Under"}));

    icon->raycastTarget = false;
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Panel", "Under"}));
    group->blocksRaycasts = false;
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Under"}));
    // A group that ignores its parents is not made click-through by them.
    icon->raycastTarget = true;
    icon->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    // Panel is still blocked by its own group; Icon escapes because its new group cuts it off from
    // that one.
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Icon", "Under"}));
    // Inactive objects and disabled graphics are gone; alpha 0 still catches ray-casts.
    group->blocksRaycasts = true;
    group->alpha = 0;
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Under"}));
    panel->gameObject()->SetActive(true);
    under->setEnabled(false);
    // Panel is the proof for alpha 0 here, since Icon's group ignores the faded one.
    EXPECT_EQ(TopNames(Px({0, 0})), (Names{"Icon", "Panel"}));
}

TEST_F(RaycastTest, RotatedAndScaledElementsAreHitWhereTheyAreDrawn) {
    Image* bar = MakeImage("Bar", nullptr, {0, 0}, {400, 40});
    bar->transform()->setLocalEulerAngles({0, 0, 90});  // now tall and thin
    EXPECT_TRUE(TopNames(Px({0, 180})).size() == 1);
    // After the turn the bar is 40 wide and 400 tall, so it reaches 200 up but only 20 sideways.
    EXPECT_TRUE(TopNames(Px({180, 0})).empty());
    bar->transform()->setLocalScale({1, 3, 1});  // local y is now screen x
    // The scaled thickness is 40 * 3 = 120, reaching 60 to each side; unscaled, a point at 50
    // would miss.
    EXPECT_EQ(TopNames(Px({50, 0})).size(), 1u);
}

TEST_F(RaycastTest, APointerOverTheJoystickAloneHitsOneObjectTaggedJoystick) {
    // The joystick's touch area covers the lower half; a button sits on top of part of it.
    Image* area = MakeImage("JoystickArea", nullptr, {0, -480}, {1080, 960});
    Image* bg = MakeImage("Background", area->transform(), {0, 0}, {300, 300});
    Image* knob = MakeImage("Handle", bg->transform(), {0, 0}, {120, 120});
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    stick->background = static_cast<RectTransform*>(bg->transform());
    stick->handle = static_cast<RectTransform*>(knob->transform());
    MakeButton("Upgrade", nullptr, {300, -800}, {200, 120});
    RunFrames(1);

    auto& es = world->System<EventSystem>();
    // This point is the centre of the area, the background and the handle, so three images overlap
    // here but one hit is expected.
    auto hits = es.RaycastAll(Px({0, -480}));
    ASSERT_EQ(hits.size(), 1u) << "the stick's own images do not catch ray-casts";
    EXPECT_TRUE(hits[0].gameObject->CompareTag("Joystick"));
    hits = es.RaycastAll(Px({300, -800}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Upgrade");
    EXPECT_TRUE(hits[1].gameObject->CompareTag("Joystick"));
    // Depth is 0 for the topmost hit and grows down the list.
    EXPECT_EQ(hits[0].depth, 0);
    EXPECT_EQ(hits[1].depth, 1);
}

TEST_F(RaycastTest, IsPointerOverGameObjectFollowsTheMouseAndTouches) {
    MakeImage("Panel", nullptr);
    auto& es = world->System<EventSystem>();
    Input::InjectMousePosition(Px({0, 0}));
    RunFrames(1);
    EXPECT_TRUE(es.IsPointerOverGameObject());
    Touch(TouchPhase::Began, Px({400, 400}), 4);
    RunFrames(1);
    // Finger 4 lands at pixel (470, 680), outside the panel, and takes the mouse position with it.
    EXPECT_FALSE(es.IsPointerOverGameObject()) << "the mouse follows the first touch";
    EXPECT_FALSE(es.IsPointerOverGameObject(4));
    Touch(TouchPhase::Moved, Px({10, 10}), 4);
    RunFrames(1);
    EXPECT_TRUE(es.IsPointerOverGameObject(4));
    // Finger 5 never touched the screen, so it is over nothing.
    EXPECT_FALSE(es.IsPointerOverGameObject(5));
}

}  // namespace
