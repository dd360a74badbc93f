// The round: its start, the clock and its time-out with the revive offer, the end when every
// item is swallowed, and the developer shortcuts.
#include "HoleFixture.h"
#include "game/devtools/DeveloperKeys.h"
#include "engine/physics/Physics.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/data/PowerProgress.h"
#include "game/data/Profile.h"
#include "game/hole/HoleUI.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"

using namespace hole_testing;
using engine::Vector3;

namespace {

// The revive hooks are static members of GameHole::RevivePopup, so a round picks up whatever a
// test puts there. Some of them capture this object, which makes them valid only while the fixture
// is alive.
class RoundTest : public HoleRoundTest {
protected:
    // The revive offer as the popup will make it: shown for `showFor` seconds, then closed.
    void OfferRevive(bool watch, float showFor = 0.5f) {
        // The popup runs on the engine clock, not on real time: showing it only notes when it will
        // close, and isShowing compares that moment with now. With showFor at 0.5, a popup shown
        // at second 3 counts as open until second 3.5.
        GameHole::RevivePopup.Show = [this, showFor] {
            ++offers;
            closesAt = engine::Time::time() + showFor;
        };
        GameHole::RevivePopup.isShowing = [this] { return engine::Time::time() < closesAt; };
        // The answer is captured by value because the hook is called long after OfferRevive has
        // returned.
        GameHole::RevivePopup.isWatchedVideo = [watch] { return watch; };
        GameHole::RevivePopup.TimeAddition = [] { return DataManager::Instance()->revieTime; };
    }
    // Counts whole names only, so "level_start_1" does not match an event such as
    // "level_start_10".
    int Count(const std::string& event) const {
        auto events = QueuedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    int offers = 0;
    // Engine time in seconds. At 0 the popup reads as closed, which is right until Show has been
    // called.
    float closesAt = 0;
};

TEST_F(RoundTest, TheRoundStartsWithTheHoleSettingsAndItsClock) {
    EXPECT_FALSE(round()->uiPowerProgress->gameObject()->activeSelf()) << "the power bar waits for the round";
    StartRound();
    EXPECT_TRUE(round()->uiPowerProgress->gameObject()->activeSelf());
    EXPECT_EQ(Count("level_start_1"), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    // The setting holds the strength as a positive number, and the round turns it into a downward
    // vector.
    EXPECT_EQ(engine::Physics::gravity(), Vector3(0, -GameSetting::Instance()->GravityHole, 0));
    EXPECT_EQ(hole()->CurrentState(), HoleState::Moving);
    // Round length: the time upgrade's seconds plus the remote extra.
    const float total =
        static_cast<float>(DataManager::Instance()->GetRoundTime(1) + Hole::remoteIncreatemenTime);
    EXPECT_FLOAT_EQ(hole()->TotalTime, total);
    RunFor(1.0);
    // The clock moves in whole frames, so a second of running can miss the exact value by a frame
    // or so.
    EXPECT_NEAR(hole()->currentTime, total - 1.0f, 0.05f);
    EXPECT_EQ(hole()->timeText->text, HoleUI::FormatTime(hole()->currentTime));
}

TEST_F(RoundTest, SwallowingTheLastItemEndsTheRoundWithTheCelebration) {
    ClearLevel();
    // The two units stand 12 apart on opposite sides of the hole, so moving it onto one leaves the
    // other out of reach and the round can be checked halfway.
    Unit* a = AddUnit("Ninja", HolePos() + Vector3(6, 0, 0));
    Unit* b = AddUnit("Ninja", HolePos() + Vector3(-6, 0, 0));
    StartRound();
    GameHole* state = round();
    // The hole is put on the unit directly; steering it there would make the test depend on its
    // speed.
    hole()->transform()->setPosition(a->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return CountCollected(a) > 0; }, 300));
    RunFor(0.5);
    EXPECT_FALSE(state->IsFinished()) << "one item is left";
    hole()->transform()->setPosition(b->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return CountCollected(b) > 0; }, 300));
    // One more frame lets the round react to the last swallow before its state is read.
    RunFrames(1);

    EXPECT_TRUE(state->IsFinished());
    // Rules out the clock as the reason the round ended.
    EXPECT_GT(hole()->currentTime, 5) << "with time left";
    EXPECT_TRUE(state->wellDoneAnimator->activeSelf());
    EXPECT_TRUE(hole()->HoleMoving->pause);
    const float clock = hole()->currentTime;
    // The two runs bracket the change of state: this one stops 0.2 s short of the celebration's
    // end, and the next one of 0.4 s finishes 0.2 s after it. The margins absorb the frame already
    // run and the rounding to whole frames.
    RunFor(state->wellDoneDuration - 0.2f);
    EXPECT_TRUE(InState(GameState::Hole)) << "waiting for the celebration";
    EXPECT_EQ(hole()->currentTime, clock) << "the clock has stopped";
    RunFor(0.4);
    EXPECT_TRUE(InState(GameState::BetwenningHoleAndBattle));
    EXPECT_FALSE(gc()->Joystick->gameObject()->activeSelf());
}

TEST_F(RoundTest, TimeOutWithoutAReviveOfferEndsTheRoundWithoutCelebration) {
    // Assigning an empty value drops every hook, including any that setup installed.
    GameHole::RevivePopup = {};  // the scene offers the revive popup; this round has none
    ClearLevel();
    AddUnit("Ninja", HolePos() + Vector3(8, 0, 0));
    StartRound();
    // Cuts the round to one second, so the 1.1 s that follow carry it just past zero.
    hole()->SetTime(1);
    RunFor(1.1);
    EXPECT_TRUE(hole()->IsOutOfTime());
    EXPECT_TRUE(hole()->HoleMoving->pause);
    EXPECT_TRUE(round()->timeUpAnimation->activeSelf()) << "the time-up clip plays";
    // The state changes some time after the clock runs out, since the time-up clip plays first.
    // That is why this waits instead of checking at once.
    ASSERT_TRUE(RunUntil([&] { return !InState(GameState::Hole); }, 180));
    EXPECT_TRUE(InState(GameState::BetwenningHoleAndBattle));
    EXPECT_FALSE(round()->wellDoneAnimator->activeSelf());
    EXPECT_EQ(log.Count("Finish By Time"), 1);
    // Running out of time is not enough for this event: of the time-outs tested here, only the one
    // after a watched revive queues it.
    EXPECT_EQ(Count("level_collect_1_30"), 0);
    EXPECT_FALSE(round()->uiPowerProgress->gameObject()->activeSelf()) << "shown during the round only";
    // The display shrinks over several frames, so its scale is read after a pause and compared
    // with a tolerance.
    RunFor(0.6);
    EXPECT_NEAR(hole()->timeGroup->transform()->localScale().x, 0, 1e-4f) << "the time display shrank away";
}

TEST_F(RoundTest, AWatchedReviveRestartsTheClockOnTheFirstMoveAndASecondTimeOutEndsIt) {
    ClearLevel();
    AddUnit("Ninja", HolePos() + Vector3(8, 0, 8));
    AddUnit("Ninja", HolePos() + Vector3(-8, 0, 8));
    OfferRevive(true);
    StartRound();
    hole()->SetTime(1);
    // Raised by hand so that the label has surely left its normal colour. Otherwise the colour
    // check after the revive would have nothing to prove.
    hole()->OnWarningLowTime.Invoke();  // the last seconds' look
    ASSERT_TRUE(RunUntil([&] { return offers == 1; }, 300)) << "no revive offer";
    EXPECT_TRUE(round()->isShowedMoreTimePopup);
    EXPECT_FALSE(round()->timeUpAnimation->activeSelf()) << "the time-up banner is gone before the offer";
    // The clock stands at zero while the popup is open, so a positive value means the popup has
    // closed and its seconds have been granted.
    ASSERT_TRUE(RunUntil([&] { return hole()->currentTime > 0; }, 120));
    EXPECT_EQ(hole()->timeText->color, hole()->timeTextColor) << "the revive restores the label's colour";
    // Keeps the check above meaningful: if both colours were the same, it would pass without any
    // restoring.
    EXPECT_NE(hole()->timeTextColor, hole()->holeUI->lowTimeColor);
    const float given = static_cast<float>(DataManager::Instance()->revieTime);
    EXPECT_EQ(hole()->currentTime, given) << "set to the video's seconds, not added";
    EXPECT_EQ(hole()->TotalTime, given);
    EXPECT_FALSE(hole()->HoleMoving->pause);

    RunFor(1.0);
    EXPECT_EQ(hole()->currentTime, given) << "the clock waits for the player to move";
    // Both units lie on the +z side, so a negative stick keeps the hole clear of them. The collect
    // rate of 0 expected below depends on that.
    HoldStick(engine::Vector2(0, -0.5f));  // away from the soldiers
    RunFor(1.0);
    EXPECT_NEAR(hole()->currentTime, given - 1.0f, 0.1f);
    ReleaseStick();

    // The revive hooks are still installed for this second time-out, so an offer count that stays
    // at 1 shows the round itself refusing to ask again.
    hole()->SetTime(1);
    ASSERT_TRUE(RunUntil([&] { return !InState(GameState::Hole); }, 300));
    EXPECT_EQ(offers, 1) << "one revive per round";
    EXPECT_EQ(Count("level_collect_1_30"), 1) << "none of the two items swallowed";
    EXPECT_TRUE(log.Contains("collectRate: 0"));
    EXPECT_EQ(log.Count("Finish By Time"), 1);
}

TEST_F(RoundTest, ADeclinedReviveEndsTheRoundWithoutTheCollectEvent) {
    ClearLevel();
    AddUnit("Ninja", HolePos() + Vector3(8, 0, 0));
    OfferRevive(false);
    StartRound();
    hole()->SetTime(1);
    ASSERT_TRUE(RunUntil([&] { return !InState(GameState::Hole); }, 400));
    EXPECT_EQ(offers, 1);
    // TimeAddition is set here as well, so a clock left at zero shows that declining grants none
    // of those seconds.
    EXPECT_EQ(hole()->currentTime, 0);
    EXPECT_EQ(log.Count("Finish By Time"), 1);
    // rfind with position 0 can match only at the start of the string, so this rejects every event
    // with the prefix, whatever its ending.
    for (const std::string& e : QueuedEvents())
        EXPECT_EQ(e.rfind("level_collect_", 0), std::string::npos) << e;
}

TEST_F(RoundTest, TheClockWarnsOnceOnTheWayDownAndNeverGoesBelowZero) {
    int warnings = 0, ends = 0;
    hole()->OnWarningLowTime.AddListener([&] { ++warnings; });
    hole()->OnTimeEnd.AddListener([&] { ++ends; });
    // No round is started, so the ReduceTime calls below are all that moves the clock.
    hole()->SetTime(7);
    const engine::Color normal = hole()->timeText->color;
    // The steps jump over 5 without landing on it, from 5.1 to 4.9, and then go on twice more, so
    // a warning repeated on each later step would be counted.
    for (float dt : {1.0f, 0.9f, 0.2f, 1.0f, 3.0f}) hole()->ReduceTime(dt);  // 6, 5.1, 4.9, 3.9, 0.9
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(hole()->timeText->color, hole()->holeUI->lowTimeColor) << "the scene's low-time look";
    EXPECT_NE(hole()->holeUI->lowTimeColor, normal);
    EXPECT_EQ(ends, 0);
    // Taking 5 from the remaining 0.9 would give -4.1; the clock is held at zero and the end is
    // raised.
    hole()->ReduceTime(5);
    EXPECT_EQ(hole()->currentTime, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(hole()->timeText->text, "00:00");
}

TEST_F(RoundTest, HAddsBoosterSecondsThatATimeUpgradeKeeps) {
    DeveloperKeys::Install(*world);
    StartRound();
    const float total = hole()->TotalTime, left = hole()->currentTime;
    engine::Input::InjectKey(engine::KeyCode::H, true);
    RunFrames(1);
    engine::Input::InjectKey(engine::KeyCode::H, false);
    // The steps take 0.25 s on paper, so 0.4 s leaves room for the rounding.
    RunFor(0.4);  // 5 steps 0.05 s apart, each rounded up to whole frames
    EXPECT_EQ(hole()->bonusTime, 1000);
    EXPECT_NEAR(hole()->TotalTime, total + 1000, 1e-3f);
    EXPECT_NEAR(hole()->currentTime, left + 1000, 0.5f) << "counted in at once, the clock still running";

    int raised = 0;
    hole()->OnTimeUpgradeSuccess.AddListener([&] { ++raised; });
    // The event carries no arguments, so the new level has to be in the profile before it is
    // raised.
    Profile::Instance().SetTimeLevel(2);
    TimerUpgrade::OnTimeUpgradeSuccess.Invoke();
    const float upgraded =
        static_cast<float>(DataManager::Instance()->GetRoundTime(2) + 1000 + Hole::remoteIncreatemenTime);
    // The total is worked out afresh from the level 2 seconds, the booster's 1000 and the remote
    // extra, and the clock is refilled to it. No frame runs in between, so the values can be
    // compared exactly.
    EXPECT_EQ(hole()->TotalTime, upgraded);
    EXPECT_EQ(hole()->currentTime, upgraded);
    EXPECT_EQ(raised, 1);
}

TEST_F(RoundTest, ASizeUpgradeGrowsTheHoleAndBecomesItsStartSize) {
    const auto& sizes = DataManager::Instance()->SizeLevels;
    int raised = 0, xpRaised = 0;
    hole()->OnUpgradeSizeSuccess.AddListener([&] { ++raised; });
    hole()->OnUpgradeXpSuccess.AddListener([&] { ++xpRaised; });
    // Levels count from 1 and the table from 0, so level 1 is sizes[0] and level 3 is sizes[2].
    EXPECT_FLOAT_EQ(hole()->startSize, sizes[0]);
    Profile::Instance().SetSizeLevel(3);
    SizeUpgrade::OnSizeUpgradeSuccess.Invoke();
    EXPECT_EQ(raised, 1) << "raised at once";
    // The event comes at once but the growth takes time, so the size is read only after this
    // pause.
    RunFor(0.6);
    EXPECT_FLOAT_EQ(hole()->CurrentSize(), sizes[2]);
    EXPECT_FLOAT_EQ(hole()->startSize, sizes[2]);
    XpUpgrade::OnXpUpgradeSuccess.Invoke();
    EXPECT_EQ(xpRaised, 1);
}

TEST_F(RoundTest, BHandsEveryArmyUnitToTheBattleAtOnce) {
    ClearLevel();
    // This unit stands on the hole and is swallowed first; the other two are 9 away on either side
    // and are still in the level when the key is pressed.
    Unit* near = AddUnit("Ninja", HolePos());
    AddUnit("Viking", HolePos() + Vector3(9, 0, 0));
    AddUnit("Tank", HolePos() + Vector3(-9, 0, 0));
    DeveloperKeys::Install(*world);
    StartRound();
    ASSERT_TRUE(RunUntil([&] { return CountCollected(near) > 0; }, 300));
    engine::Input::InjectKey(engine::KeyCode::B, true);
    RunFrames(1);
    EXPECT_TRUE(InState(GameState::Battle));
    // One swallowed unit plus the two handed over by the key.
    EXPECT_EQ(hole()->collectedItems.size(), 3u);
    EXPECT_EQ(CountCollected(near), 1) << "the swallowed one is not added twice";
}

// A bonus round stays in its state when it ends, so only the scene's end unhooks it; a
// swallow in the next scene must not reach the old round.
TEST_F(RoundTest, ARoundLeftByASceneChangeNoLongerListens) {
    // Other objects may listen too, so the test compares counts with this baseline instead of
    // expecting fixed numbers.
    const size_t inMenu = Hole::OnItemCollect.Count();
    StartRound();
    const size_t inRound = Hole::OnItemCollect.Count();
    EXPECT_GT(inRound, inMenu);
    gc()->NextLevel();
    ASSERT_TRUE(ReloadedToMenu());
    EXPECT_EQ(Hole::OnItemCollect.Count(), inMenu);
    ClearLevel();
    Unit* u = AddUnit("Ninja", HolePos());
    StartRound();
    ASSERT_TRUE(RunUntil([&] { return CountCollected(u) > 0; }, 300));
    // The second round adds as many listeners as the first did. One left over from the old round
    // would push the count higher.
    EXPECT_EQ(Hole::OnItemCollect.Count(), inRound);
}

TEST(HoleUIFormat, SecondsAreRoundedHalfToEvenAndShownAsMinutesAndSeconds) {
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and shows as 01:00, not
    // 00:60. The halves are exact in binary and therefore real ties: 0.5 goes down to 0, while 1.5
    // and 2.5 both go to 2. Negative time shows as zero.
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{65, "01:05"},    {0, "00:00"},   {0.5f, "00:00"},    {1.5f, "00:02"}, {2.5f, "00:02"},
                 {59.6f, "01:00"}, {600, "10:00"}, {3599.4f, "59:59"}, {-3, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(HoleUI::FormatTime(c.seconds), c.shown) << c.seconds;
}

}  // namespace
