// Steering the hole with the joystick: its speed by size and booster, pause and resume, and
// the bound of the shown map.
#include <cmath>

#include "HoleFixture.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"

using namespace hole_testing;
using engine::Vector2;
using engine::Vector3;

namespace {

class MovementTest : public HoleRoundTest {};

TEST_F(MovementTest, TheStickMovesTheHoleOnTheGroundAtTheSpeedOfItsSize) {
    ClearLevel();
    StartRound();
    hole()->SetTime(1000);  // the clock stays out of the way
    const GameSetting& setting = *GameSetting::Instance();
    const auto& sizes = DataManager::Instance()->SizeLevels;
    ::HoleMoving* moving = hole()->HoleMoving.get();
    ASSERT_NE(moving, nullptr);

    struct Case {
        float size;
        bool booster;
        float expected;
    } cases[] = {
        {sizes.front(), false,
         setting.HoleSpeed + setting.increamentSpeedAmount * setting.incrementSpeedBySizeCurve.Evaluate(0)},
        {sizes.back() + 1, false,
         setting.HoleSpeed + setting.increamentSpeedAmount * setting.incrementSpeedBySizeCurve.Evaluate(1)},
        {sizes.back(), true,
         setting.HoleBoosterSpeed +
             setting.increamentSpeedAmount * setting.incrementSpeedBySizeCurve.Evaluate(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << (c.booster ? " with booster" : ""));
        hole()->SetHoleSize(c.size);
        if (c.booster) moving->BoosterSpeed();
        hole()->transform()->setPosition(Vector3(0, 0, -10));
        HoldStick(Vector2(1, 0));
        ASSERT_GT(gc()->Joystick->Direction().x, 0.99f);
        const Vector3 before = HolePos();
        RunFor(0.5);
        const Vector3 moved = HolePos() - before;
        EXPECT_NEAR(moving->currentSpeed, c.expected, 1e-4f);
        EXPECT_NEAR(moved.x, c.expected * 0.5f, c.expected * 0.04f) << "half a second at full deflection";
        EXPECT_NEAR(moved.z, 0, 1e-4f);
        EXPECT_EQ(moved.y, 0) << "the height never changes";
        ReleaseStick();
    }
    // Up on the screen is ahead on the map.
    HoldStick(Vector2(0, 1));
    const Vector3 before = HolePos();
    RunFor(0.2);
    EXPECT_GT(HolePos().z - before.z, 1.0f);
    EXPECT_NEAR(HolePos().x, before.x, 1e-4f);
}

TEST_F(MovementTest, AReleasedOrPausedStickLeavesTheHoleWhereItIs) {
    ClearLevel();
    StartRound();
    hole()->SetTime(1000);  // the clock stays out of the way
    ::HoleMoving* moving = hole()->HoleMoving.get();
    const Vector3 start = HolePos();
    RunFor(0.5);
    EXPECT_EQ(HolePos(), start) << "no touch, no movement";

    HoldStick(Vector2(0.8f, 0));
    moving->PauseMoving();
    EXPECT_EQ(gc()->Joystick->Direction(), Vector2(0, 0)) << "pausing centres the stick";
    const Vector3 paused = HolePos();
    HoldStick(Vector2(0.9f, 0));  // still dragged
    RunFor(0.5);
    EXPECT_EQ(HolePos(), paused);

    moving->ResumeMoving();
    HoldStick(Vector2(1, 0));
    RunFor(0.3);
    EXPECT_GT(HolePos().x, paused.x + 1);
}

TEST_F(MovementTest, TheHoleStaysOverTheShownMapWithItsOpeningInside) {
    ClearLevel();
    StartRound();
    hole()->SetTime(1000);  // the clock stays out of the way
    // The shown map's ground is 40 x 60 around the origin; the opening (radius size / 2) stays on it.
    const float r = hole()->CurrentSize() * 0.5f;
    struct Case {
        Vector2 dir;
        float x, z;  // where the hole ends, NaN: unchanged on that axis
    } cases[] = {
        {{1, 0}, 20 - r, NAN}, {{0, 1}, NAN, 30 - r}, {{-1, 0}, -20 + r, NAN}, {{0, -1}, NAN, -30 + r}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "towards " << c.dir.x << ", " << c.dir.y);
        HoldStick(c.dir);
        RunFor(7);
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(HolePos().x, c.x, 1e-3f);
        }
        if (!std::isnan(c.z)) {
            EXPECT_NEAR(HolePos().z, c.z, 1e-3f);
        }
    }
    ReleaseStick();
    // A grown hole is held further in.
    hole()->SetHoleSize(6);
    RunFrames(2);
    EXPECT_NEAR(HolePos().z, -30 + 3, 1e-3f);
    EXPECT_NEAR(HolePos().x, -20 + 3, 1e-3f);
}

}  // namespace
