/*
 * Checks that the transform shortcuts move, scale and rotate an object to the right place, and
 * that their tweens stop when killed. The object hangs under a parent that is shifted and scaled,
 * so mixing up world and local space gives visibly wrong numbers. Frames last 0.125 s: in the
 * one-second tweens, 4 frames reach the middle and 8 the end. Tests that check a point on the way
 * mostly ask for linear easing, since another curve would change the expected value there.
 */
#include <cmath>

#include "TweenFixture.h"
#include "engine/core/Transform.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    // The tolerance applies to the distance between the points, not to each component.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Same orientation, whatever the sign of the quaternion.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // limit lets through about half a degree. Euler angles serve only the message, as one
    // orientation can have several sets of them.
    if (std::fabs(glm::dot(a, b)) > 0.99999f) return ::testing::AssertionSuccess();
    Vector3 ea = QuaternionToEuler(a), eb = QuaternionToEuler(b);
    return ::testing::AssertionFailure() << "euler (" << ea.x << ", " << ea.y << ", " << ea.z << ") vs (" << eb.x
                                         << ", " << eb.y << ", " << eb.z << ")";
}

class TransformTweenTest : public TweenTest {
protected:
    // The parent's offset of 10 and scale of 2 put the child's local (1, 1, 1) at world (12, 2,
    // 2), the start for the world-space cases.
    void SetUp() override {
        TweenTest::SetUp();
        auto* parent = Create("Parent");
        parent->transform()->setLocalPosition(Vector3(10, 0, 0));
        parent->transform()->setLocalScale(Vector3(2, 2, 2));
        go = Create("Child", parent->transform());
        t = go->transform();
        t->setLocalPosition(Vector3(1, 1, 1));
    }
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

// One row of the shortcut table: how to start the tween and what must hold in the middle and at
// the end. A null checkHalfway skips the middle check.
struct Shortcut {
    const char* name;
    std::function<Tween(Transform*)> start;         // 1 s, linear where it matters
    std::function<void(Transform*)> checkHalfway;   // after 0.5 s
    std::function<void(Transform*)> checkEnd;
};

TEST_F(TransformTweenTest, ShortcutsReachTheirEnds) {
    const Vector3 one(1), home(1, 1, 1);
    const Shortcut cases[] = {
        {"DOScale uniform", [](Transform* t) { return DOScale(t, 3.0f, 1).SetEase(Ease::Linear); },
         [&](Transform* t) { EXPECT_TRUE(Near(t->localScale(), Vector3(2))); },
         [&](Transform* t) { EXPECT_TRUE(Near(t->localScale(), Vector3(3))); }},
        {"DOScale", [](Transform* t) { return DOScale(t, Vector3(1, 2, 3), 1); }, nullptr,
         [&](Transform* t) { EXPECT_TRUE(Near(t->localScale(), Vector3(1, 2, 3))); }},
        {"DOMove", [](Transform* t) { return DOMove(t, Vector3(0, 4, 0), 1).SetEase(Ease::Linear); },
         [&](Transform* t) { EXPECT_TRUE(Near(t->position(), Vector3(6, 3, 1))); },
         [&](Transform* t) {
             EXPECT_TRUE(Near(t->position(), Vector3(0, 4, 0)));
             // World (0, 4, 0) seen from the parent: (0 - 10) / 2 = -5 and 4 / 2 = 2.
             EXPECT_TRUE(Near(t->localPosition(), Vector3(-5, 2, 0)));
         }},
        {"DOLocalMove", [](Transform* t) { return DOLocalMove(t, Vector3(3, 3, 3), 1); }, nullptr,
         [&](Transform* t) { EXPECT_TRUE(Near(t->localPosition(), Vector3(3, 3, 3))); }},
        {"DOMoveY", [](Transform* t) { return DOMoveY(t, 8, 1); }, nullptr,
         [&](Transform* t) { EXPECT_TRUE(Near(t->position(), Vector3(12, 8, 2))); }},
        {"DOLocalMoveY", [](Transform* t) { return DOLocalMoveY(t, -1, 1); }, nullptr,
         [&](Transform* t) { EXPECT_TRUE(Near(t->localPosition(), Vector3(1, -1, 1))); }},
        {"DORotate", [](Transform* t) { return DORotate(t, Vector3(0, 90, 0), 1); }, nullptr,
         [&](Transform* t) { EXPECT_TRUE(SameRotation(t->rotation(), EulerToQuaternion(Vector3(0, 90, 0)))); }},
        {"DOLocalRotate relative",
         [](Transform* t) {
             // Set here because the loop resets the rotation just before calling start. The
             // relative 30 degrees then add to these 30 and end at 60.
             t->setLocalEulerAngles(Vector3(0, 0, 30));
             return DOLocalRotate(t, Vector3(0, 0, 30), 1).SetRelative();
         },
         nullptr,
         [&](Transform* t) { EXPECT_TRUE(SameRotation(t->localRotation(), EulerToQuaternion(Vector3(0, 0, 60)))); }},
        {"DOPunchScale", [](Transform* t) { return DOPunchScale(t, Vector3(1, 1, 1), 1, 3).SetEase(Ease::Linear); },
         [&](Transform* t) { EXPECT_NEAR(t->localScale().x, 0.5f, 1e-4) << "the middle swing goes back past the start"; },
         [&](Transform* t) { EXPECT_TRUE(Near(t->localScale(), one)); }},
        {"DOShakePosition", [](Transform* t) { return DOShakePosition(t, 1, 0.5f, 10); },
         [&](Transform* t) {
             // The shake's path isn't fixed, so only its bounds are checked: displaced, but by no
             // more than the strength of 0.5.
             float d = glm::length(t->localPosition() - home);
             EXPECT_GT(d, 0.0f);
             EXPECT_LE(d, 0.5f);
         },
         [&](Transform* t) { EXPECT_TRUE(Near(t->localPosition(), home)); }},
        {"DOJump", [](Transform* t) { return DOJump(t, Vector3(12, 2, 6), 3, 2, 1).SetEase(Ease::Linear); },
         [&](Transform* t) { EXPECT_TRUE(Near(t->position(), Vector3(12, 2, 4))) << "between hops, on the line"; },
         [&](Transform* t) { EXPECT_TRUE(Near(t->position(), Vector3(12, 2, 6))); }},
    };
    for (const Shortcut& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one object, so position, scale and rotation are put back before each
        // start; otherwise a case would begin where the last one ended.
        t->setLocalPosition(home);
        t->setLocalScale(one);
        t->setLocalRotation(Quaternion(1, 0, 0, 0));
        Tween tw = c.start(t);
        RunFrames(4);
        if (c.checkHalfway) c.checkHalfway(t);
        // Completes the second, so the tween is finished and no longer writes to the object when
        // the next case starts.
        RunFrames(4);
        c.checkEnd(t);
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TransformTweenTest, JumpHopsAboveTheStraightLine) {
    // Two hops over 4 units are 2 units each, so after a quarter of the time x is 1 and the height
    // is the full jump power of 2.
    t->setPosition(Vector3(0, 0, 0));
    DOJump(t, Vector3(4, 0, 0), 2, 2, 1).SetEase(Ease::Linear);
    RunFrames(2);  // a quarter: the top of the first hop
    EXPECT_TRUE(Near(t->position(), Vector3(1, 2, 0)));
}

// The halfway angle reveals the way taken, which the end can't: 0 and 360 are the same
// orientation. Fast from 350 to 10 crosses 0 after 10 of its 20 degrees, while FastBeyond360
// passes 180. The add modes treat toY as an amount to add, giving 30 + 90 / 2 = 75; they agree
// here because all turning is about y under an unrotated parent.
TEST_F(TransformTweenTest, RotateModesChooseTheWayRound) {
    struct Case {
        const char* name;
        RotateMode mode;
        float fromY, toY, halfwayY;
    } cases[] = {
        {"fast goes the short way", RotateMode::Fast, 350, 10, 0},
        {"fast skips full turns", RotateMode::Fast, 0, 360, 0},
        {"beyond 360 turns fully", RotateMode::FastBeyond360, 0, 360, 180},
        {"local axis add", RotateMode::LocalAxisAdd, 30, 90, 75},
        {"world axis add", RotateMode::WorldAxisAdd, 30, 90, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setLocalEulerAngles(Vector3(0, c.fromY, 0));
        DOLocalRotate(t, Vector3(0, c.toY, 0), 1, c.mode).SetEase(Ease::Linear);
        RunFrames(4);
        EXPECT_TRUE(SameRotation(t->localRotation(), EulerToQuaternion(Vector3(0, c.halfwayY, 0))));
        // Lets the tween end before the next case sets a new starting angle.
        RunFrames(4);
    }
}

TEST_F(TransformTweenTest, ShortcutsNeedATransform) {
    // The exception comes from the call itself; no frame has to run first.
    EXPECT_THROW(DOScale(nullptr, 1.0f, 1), std::invalid_argument);
    EXPECT_THROW(DOJump(nullptr, Vector3(0), 1, 1, 1), std::invalid_argument);
}

TEST_F(TransformTweenTest, KillByTransformStopsItsTweens) {
    DOScale(t, 5.0f, 1);
    DOLocalMove(t, Vector3(0), 1);
    RunFrames(2);
    // The transform is the key shared by both tweens, and the return value is the number killed.
    EXPECT_EQ(Tweens::Kill(t), 2);
    const Vector3 scale = t->localScale();
    RunFrames(4);
    // Exact equality is intended: after the kill nothing may write the scale, not even by a
    // rounding error.
    EXPECT_EQ(t->localScale(), scale);
}

}  // namespace
