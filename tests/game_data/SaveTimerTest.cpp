/*
 * Checks a countdown that saves itself under a key and resumes after the game was closed, against
 * a fake wall clock the tests move by hand. Frames run by RunFor drive the ticking, while the fake
 * clock only matters for time spent away. Place builds a timer and records its ticks and
 * completions; Relaunch throws the world away and shifts the clock, so the next Place loads what
 * the last one saved.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/SaveTimerBehaviour.h"

using engine::PlayerPrefs;

namespace {

class SaveTimerTest : public testing_support::WorldTest {
protected:
    static inline int64_t now = 63'800'000'000LL;  // some day in 2022, seconds since year 1

    void SetUp() override {
        WorldTest::SetUp();
        Fake();
    }
    static void Fake() {
        SaveTimerBehaviour::NowSeconds = [] { return now; };
    }
    // A four-hour countdown that runs while the game is closed, placed the way a scene does.
    SaveTimerBehaviour* Place(int seconds = 4 * 3600) {
        auto* go = Create("SpinTimer");
        // The object stays inactive until its fields and listeners are set, because loading
        // happens inside the later SetActive(true) and can already tick or complete.
        go->SetActive(false);
        auto* t = go->AddComponent<SaveTimerBehaviour>();
        t->saveId = "spin";
        t->secondDuration = seconds;
        t->updateTimeOutGame = true;
        t->OnTick.AddListener([this](std::string s) { ticks.push_back(s); });
        t->OnTimeComplete.AddListener([this] { ++completions; });
        go->SetActive(true);
        return t;
    }
    // The game closes and opens again on the same data dir, `away` seconds later.
    void Relaunch(int64_t away) {
        // The old world must be gone before the new one is built, and before the clock moves, so
        // it closes at the old time.
        world.reset();
        world = std::make_unique<engine::World>();
        Fake();
        now += away;
        ticks.clear();
        completions = 0;
    }
    std::vector<std::string> ticks;
    int completions = 0;
};

TEST_F(SaveTimerTest, NothingRunsUntilStartedThenTicksFromTheFullLength) {
    SaveTimerBehaviour* t = Place();
    RunFor(2.5);
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(t->isStarted());
    t->StartTime();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), "4:0:0");
    RunFor(2.05);
    EXPECT_EQ(ticks.back(), "3:59:58");
    EXPECT_TRUE(t->isStarted());
}

TEST_F(SaveTimerTest, TimeAwayCountsForwardButAClockSetBackGivesNothing) {
    Place(3 * 3600)->StartTime();
    RunFor(0.5);
    Relaunch(3600);  // an hour away
    Place(3 * 3600);
    EXPECT_EQ(ticks.front(), "2:0:0") << "a started timer resumes on its own, minus the time away";

    Relaunch(-5 * 3600);  // the clock moved back five hours
    SaveTimerBehaviour* t = Place(3 * 3600);
    EXPECT_EQ(ticks.front(), "2:0:0") << "no time is added by a clock set backwards";
    EXPECT_EQ(completions, 0);
    // The one-second tolerance leaves room for the half second run before the first relaunch.
    EXPECT_NEAR(t->timer->RemainingTime, 7200, 1);

    // Back at the real time and two more hours: ends while loading, once.
    Relaunch(5 * 3600 + 2 * 3600);
    t = Place(3 * 3600);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->timer->RemainingTime, 0);
    EXPECT_TRUE(t->isTriggedComplete());
    // Relaunch clears the count, so zero below means that loading a finished timer fired nothing.
    Relaunch(60);
    Place(3 * 3600);
    EXPECT_EQ(completions, 0) << "no second completion after a restart";
}

TEST_F(SaveTimerTest, ResetStartsAFreshCountdownThatCompletesAgain) {
    SaveTimerBehaviour* t = Place(2);
    t->StartTime();
    RunFor(2.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ticks.back(), "0:0:0");
    RunFor(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ticks.back(), "0:0:0") << "the text stays at zero";
    // No StartTime is needed here: the reset itself ticks the full two seconds and runs on.
    t->RestTimer();
    EXPECT_EQ(ticks.back(), "0:0:2");
    EXPECT_FALSE(t->isTriggedComplete());
    RunFor(2.1);
    EXPECT_EQ(completions, 2);
}

TEST_F(SaveTimerTest, AnUnreadableLastTimeCountsNoTimeAway) {
    // The saved state is written by hand under the timer's keys: 100 seconds left is 1 minute 40,
    // and a last time that is no number must take nothing off.
    PlayerPrefs::SetFloat("spin", 100);
    PlayerPrefs::SetString("spin_lastTime", "yesterday");
    PlayerPrefs::SetInt("spin_started", 1);
    Place();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), "0:1:40");
    EXPECT_TRUE(log.Contains("LoadTimeWith remaining Time: 100"));
}

TEST_F(SaveTimerTest, FormatDropsWholeDays) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 25 hours is 90000 seconds; less one day of 86400 that leaves 3600, shown as one hour.
    for (Case c : {Case{3725, "1:2:5"}, Case{25 * 3600, "1:0:0"}, Case{0, "0:0:0"}, Case{59, "0:0:59"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SaveTimerBehaviour::GetFormatTime(c.seconds), c.text);
    }
}

}  // namespace
