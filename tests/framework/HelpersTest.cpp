/*
 * Tests the small gameplay helpers: number formatting, random draws, cached waits, delayed
 * actions, step counters, and ground-plane and launch maths. The random tests pair two generators
 * with one seed to see whether a call consumed a draw. The time-based tests start coroutines on a
 * Host component and advance the world by frames or seconds, so the expected times follow from the
 * frame length.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "framework/Helpers/ExtensionMethods.h"
#include "framework/Helpers/GameUtils.h"
#include "framework/Helpers/Helper.h"
#include "framework/Helpers/LookAtUtils.h"
#include "framework/Helpers/NumberCounter.h"
#include "framework/Helpers/NumberUtils.h"
#include "framework/Helpers/RGUtility.h"
#include "framework/Helpers/URandom.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

TEST(NumberUtils, ShortDisplayKeepsAtMostOneDecimal) {
    struct Case {
        int64_t n;
        const char* text;
    };
    // The unit is chosen before rounding, which is why 999999 shows as 1000k and not 1M. One
    // decimal is kept and a zero decimal dropped: 1050 is 1.05 and shows as 1.1k, 12000 as 12k. M
    // is the largest unit, so two thousand million stays 2000M.
    const Case cases[] = {
        {0, "0"},          {-5, "-5"},          {999, "999"},         {1000, "1k"},      {1050, "1.1k"},
        {1500, "1.5k"},    {1549, "1.5k"},      {12000, "12k"},       {999999, "1000k"}, {1000000, "1M"},
        {2500000, "2.5M"}, {12340000, "12.3M"}, {2000000000, "2000M"}};
    for (const Case& c : cases) EXPECT_EQ(NumberUtils::GetDisplay(c.n), c.text) << c.n;
}

TEST(URandom, RangesIncludeBothEndsAndEmptyRangesDoNotDraw) {
    // ref is an untouched twin with the same seed. If any of the calls below took a draw, the two
    // sequences would differ at the comparison.
    URandom r(1234), ref(1234);
    EXPECT_EQ(r.Next(5, 5), 5);
    // With the bounds reversed the lower argument comes back, with no error.
    EXPECT_EQ(r.Next(6, 5), 6);
    EXPECT_FLOAT_EQ(r.NextFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(), ref.Next());  // nothing above consumed a draw

    // Collects what was drawn, so the check after the loop proves that both ends, -1 and 2, really
    // occur and not merely that nothing falls outside.
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        int v = r.Next(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 2);
        seen.insert(v);
        float f = r.NextFloat(1.0f, 3.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 3.0f);
        ASSERT_GE(r.Next(), 0);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));

    // Same seed, same draws; the default seed is the generator's own.
    URandom a(99), b(99), d1, d2;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.Next(0, 1000), b.Next(0, 1000));
        EXPECT_EQ(d1.Next(), d2.Next());
    }
    // A default std::mt19937 gives 32 bits; shifting one out leaves 0 to 2^31 - 1, so the result
    // is never negative as an int32_t.
    EXPECT_EQ(URandom().Next(), static_cast<int32_t>(std::mt19937()() >> 1));
}

TEST(URandom, ChanceCompares) {
    URandom r(7);
    int hits100 = 0, hitsMinus = 0;
    for (int i = 0; i < 200; ++i) {
        // Each bool adds 0 or 1, so the sum counts the hits: 100 percent has to hit every time and
        // a negative chance not once.
        hits100 += r.Chance(100);
        hitsMinus += r.Chance(-1);
    }
    EXPECT_EQ(hits100, 200);
    EXPECT_EQ(hitsMinus, 0);
}

class RGUtilityTest : public WorldTest {};

TEST_F(RGUtilityTest, PickSkipsTheDrawForEmptyAndSingleLists) {
    // Serves as a fingerprint of the global generator. The first draw after seeding is noted, the
    // seed is set again, and after the calls the next draw must still be that same number.
    auto nextDraw = [] { return Random::Range(0, 1000000); };
    Random::InitState(5);
    int expected = nextDraw();
    Random::InitState(5);
    // An empty list gives the element type's default, 0 or an empty string, instead of failing.
    EXPECT_EQ(RGUtility::Pick(std::vector<int>{}), 0);
    EXPECT_EQ(RGUtility::Pick(std::vector<std::string>{"only"}), "only");
    EXPECT_EQ(RGUtility::PickOne(std::vector<std::string>{}), "");
    EXPECT_EQ(nextDraw(), expected);

    URandom u(3), ref(3);
    // The overload with its own generator keeps the same rule: a single element is returned
    // without a draw.
    EXPECT_EQ(RGUtility::Pick(std::vector<int>{42}, u), 42);
    EXPECT_EQ(u.Next(), ref.Next());

    std::vector<std::string> list{"a", "b", "c"};
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i) {
        picked.insert(RGUtility::Pick(list));
        picked.insert(RGUtility::Pick(list, u));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(RGUtilityTest, RandomPickDrawsDistinctElementsAndRefusesTooMany) {
    std::vector<int> list{10, 20, 30, 40, 50};
    URandom u(11);
    // Runs from an empty pick to the whole list. The source values differ from one another, so a
    // set of the same size as the result means no element was taken twice.
    for (int count = 0; count <= 5; ++count) {
        auto got = RGUtility::RandomPick(u, list, count);
        ASSERT_EQ(static_cast<int>(got.size()), count);
        std::set<int> unique(got.begin(), got.end());
        EXPECT_EQ(unique.size(), got.size());
        for (int v : got) EXPECT_NE(std::find(list.begin(), list.end(), v), list.end());
    }
    URandom a(8), b(8);
    EXPECT_EQ(RGUtility::RandomPick(a, list, 3), RGUtility::RandomPick(b, list, 3));
    // Asking for 6 of 5 throws instead of returning a shorter list.
    EXPECT_THROW(RGUtility::RandomPick(u, list, 6), std::out_of_range);
}

TEST_F(RGUtilityTest, ChancesAtTheirBounds) {
    int always = 0, never = 0, alwaysF = 0, neverF = 0;
    for (int i = 0; i < 300; ++i) {
        // Chance takes a percentage and Chancef a fraction. 0 must miss and 100 must hit each
        // time; the fraction 1.01 lies just above certainty.
        always += RGUtility::Chance(100);
        never += RGUtility::Chance(0);
        alwaysF += RGUtility::Chancef(1.01f);
        neverF += RGUtility::Chancef(0.0f);
    }
    EXPECT_EQ(always, 300);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(alwaysF, 300);
    EXPECT_EQ(neverF, 0);
}

class Host : public Component {
    ENGINE_COMPONENT(Host)
public:
    Routine WaitCached(float s) {
        co_await Merrox::Framework::Helper::Wait(s);
        doneAt = Time::timeAsDouble();
    }
    // Negative until the wait is over, since game time itself does not go below zero.
    double doneAt = -1;
};

class HelpersTest : public WorldTest {};

TEST_F(HelpersTest, NumberCounterStepsAtEvenIntervalsAndCountsOutTheRest) {
    struct Case {
        int amount, countNumber;
        float duration;
        std::vector<int> steps;
        double lastStepAt;
    };
    // The interval is duration / countNumber and the step amount / countNumber in whole numbers.
    // For 25 in 4 over 0.5 s that is 0.125 s and 6: four steps reach 24 at 0.5 s, and the
    // remaining 1 follows at 0.625 s. With 7 in 10 the steps cannot go below 1, so seven of them
    // end at 7 * 0.125 = 0.875 s.
    const Case cases[] = {
        // Intervals of 1/8 s on 1/64 s frames, so every step lands on a frame exactly.
        {1050, 10, 1.25f, std::vector<int>(10, 105), 1.25},
        {7, 10, 1.25f, std::vector<int>(7, 1), 0.875},  // clamped to 7 steps, same interval
        {25, 4, 0.5f, {6, 6, 6, 6, 1}, 0.625},          // one more interval for the rest
        {0, 5, 2.0f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " in " << c.countNumber);
        // Each case gets a new world, because the expected times count from its start. Frames of
        // 1/64 s are exact in binary, so the time does not drift.
        world.reset();
        world = std::make_unique<World>(WorldOptions{true, 1.0 / 64});
        auto* host = Create()->AddComponent<Host>();
        // Kept in a local for as long as its coroutine runs in this case.
        auto counter = NumberCounter::Create(c.amount, c.duration, c.countNumber);
        std::vector<int> steps;
        std::vector<double> at;
        bool complete = false;
        host->StartCoroutine(counter->IE_Counter(
            [&](int s) {
                steps.push_back(s);
                at.push_back(Time::timeAsDouble());
            },
            [&] { complete = true; }));
        if (c.amount == 0) {
            EXPECT_TRUE(complete);  // nothing to count: done at once
        }
        RunUntil([&] { return complete; }, 600);
        EXPECT_TRUE(complete);
        EXPECT_EQ(steps, c.steps);
        if (!at.empty()) {
            EXPECT_NEAR(at.back(), c.lastStepAt, 1e-9);
            // The last time divided by the number of steps is one interval, 0.625 / 5 = 0.125, so
            // the first step comes after a full interval and not at once.
            EXPECT_NEAR(at.front(), at.back() / static_cast<double>(at.size()), 1e-9);
        }
    }
}

TEST_F(HelpersTest, WaitObjectsAreCachedPerDurationAndWaitGameTime) {
    using Merrox::Framework::Helper;
    // Addresses are compared: equal durations share one object, while game time and real time have
    // separate ones even for the same duration.
    EXPECT_EQ(&Helper::Wait(0.5f), &Helper::Wait(0.5f));
    EXPECT_NE(&Helper::Wait(0.5f), &Helper::Wait(0.25f));
    EXPECT_NE(&Helper::Wait(0.5f), &Helper::WaitRealTime(0.5f));
    EXPECT_EQ(&Helper::WaitRealTime(1.0f), &Helper::WaitRealTime(1.0f));

    auto* host = Create()->AddComponent<Host>();
    host->StartCoroutine(host->WaitCached(0.5f));
    RunFor(0.4);
    EXPECT_LT(host->doneAt, 0);
    RunFor(0.2);
    // The wait ends on the first frame at or after 0.5 s, so it may be late by up to one frame of
    // 1/60 s.
    EXPECT_NEAR(host->doneAt, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(HelpersTest, DelayedActionsRunOnTheOwnerAndStopWithIt) {
    auto* host = Create("Host")->AddComponent<Host>();
    int called = 0;
    // The same delay through both entry points. At 0.2 s neither has fired, at 0.4 s both have,
    // once each.
    GameUtils::DelayAction(host, 0.3f, [&] { ++called; });
    Tavo::ExtensionMethods::DelayAction(host, 0.3f, [&] { ++called; });
    GameUtils::DelayAction(host, 0.1f, nullptr);  // no callback: nothing to call
    RunFor(0.2);
    EXPECT_EQ(called, 0);
    RunFor(0.2);
    EXPECT_EQ(called, 2);

    GameObject* a = Create("A");
    auto* ha = a->AddComponent<Host>();
    // Three owners: a is hidden after the delay and keeps its handle, b takes the other entry
    // point, and c has its handle stopped at once and must stay active.
    Coroutine handle = GameUtils::DeactiveGameObjectAfter(ha, 0.2f);
    GameObject* b = Create("B");
    Tavo::ExtensionMethods::HideAfter(b->AddComponent<Host>(), 0.2f);
    GameObject* c = Create("C");
    auto* hc = c->AddComponent<Host>();
    Coroutine cancelled = GameUtils::DeactiveGameObjectAfter(hc, 0.2f);
    hc->StopCoroutine(cancelled);
    // At 0.1 s the action is still pending. The further 0.2 s carries the time past the 0.2 s
    // limit.
    RunFor(0.1);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(handle.Running());
    RunFor(0.2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());

    // Destroying the owner drops its pending action.
    GameUtils::DelayAction(host, 0.1f, [&] { ++called; });
    Destroy(host->gameObject());
    RunFor(0.3);
    EXPECT_EQ(called, 2);
}

TEST_F(HelpersTest, GroundHelpersIgnoreHeight) {
    // Returns the squared distance: 3 along x and 4 along z make 9 + 16 = 25, not 5. The 53 units
    // of height do not count.
    EXPECT_FLOAT_EQ(GameUtils::SqrtGroundDistance({1, 50, 2}, {4, -3, 6}), 25.0f);
    // z lands in the y of the Vector2.
    EXPECT_EQ(Tavo::ExtensionMethods::ToXZ({1, 2, 3}), Vector2(1, 3));
    for (int i = 0; i < 50; ++i) {
        float v = GameUtils::GetRandomInRange({2, 3});
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST_F(HelpersTest, LookAtTurnsOnTheGroundPlaneByFrameTimeTimesSpeed) {
    Transform* subject = Create("Subject")->transform();
    Transform* target = Create("Target")->transform();
    target->setPosition({10, 7, 0});                 // to the right and above: the height is dropped
    RunFrames(1);                                    // a frame of 1/60 s
    // The share of the turn is frame time times speed: 30 / 60 = 0.5, so half of the 90 degrees to
    // +x is 45. Pitch stays 0 because the target's height is left out.
    LookAtUtils::UpdateLookAt(subject, target, 30);  // half the way
    EXPECT_NEAR(subject->eulerAngles().y, 45.0f, 0.01f);
    EXPECT_NEAR(subject->eulerAngles().x, 0.0f, 0.01f);
    // 1000 / 60 is about 16.7 and is limited to 1. Otherwise the turn would overshoot the target.
    LookAtUtils::UpdateLookAt(subject, target, 1000);  // clamped to the whole way
    Vector3 f = subject->forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4);
    EXPECT_NEAR(f.y, 0.0f, 1e-4);

    // With the height dropped the direction has no length, and there is nothing to turn towards.
    // The rotation has to stay as it was; a dot product of 1 between unit quaternions means they
    // are the same.
    target->setPosition(subject->position() + Vector3(0, 5, 0));  // straight above: no turn
    Quaternion before = subject->rotation();
    LookAtUtils::UpdateLookAt(subject, target, 30);
    EXPECT_NEAR(glm::dot(before, subject->rotation()), 1.0f, 1e-6);
}

TEST_F(HelpersTest, LaunchVelocityLandsOnTheTargetAfterTheFlightTime) {
    struct Case {
        Vector3 start, end, gravity;
        float time;
    };
    // Solving the flight formula gives v = (end - start) / t - g t / 2. The first case is
    // therefore (5, 9.81, 0). In the last, the sideways gravity needs -1.5 along x to cancel its
    // own drift.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {0, -9.81f, 0}, 2.0f},
        {{1, 2, 3}, {-4, 8, 0.5f}, {0, -20, 0}, 0.75f},
        {{0, 5, 0}, {3, -1, 2}, {0, -9.81f, 0}, 1.3f},
        {{0, 0, 0}, {0, 0, 6}, {3, -4, 0}, 1.0f},  // gravity off the vertical
    };
    for (const Case& c : cases) {
        Vector3 v = GameUtils::GetLaunchVelocity(c.time, c.start, c.end, c.gravity);
        // Free flight: p(t) = start + v t + g t^2 / 2.
        Vector3 landed = c.start + v * c.time + c.gravity * (c.time * c.time / 2);
        EXPECT_NEAR(glm::length(landed - c.end), 0.0f, 1e-4) << c.time;
    }
    Physics::setGravity({0, -5, 0});
    // Without a gravity argument the physics setting is used: 4 / 2 = 2 along x and 5 * 2 / 2 = 5
    // upwards.
    Vector3 v = GameUtils::GetLaunchVelocity(2.0f, {0, 0, 0}, {4, 0, 0});
    EXPECT_NEAR(v.x, 2.0f, 1e-5);
    EXPECT_NEAR(v.y, 5.0f, 1e-5);
}

}  // namespace
