// The currency fly-in and the two bars, on the shipped home screen.
#include <string>
#include <vector>

#include "HomeScreenTest.h"
#include "audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticleEmitter.h"
#include "game/data/CoinBar.h"
#include "game/data/CoinPop.h"
#include "game/data/CollectCurrencyManager.h"
#include "game/data/Profile.h"
#include "game/data/UIGem.h"

using namespace engine;

namespace {

// Drives the currency fly-in on the home screen and checks what reaches the profile and the bars.
// A request starts a burst of icons; when the first one lands the manager counts the amount into
// the profile in steps, each change raises the profile's event, the bar rewrites its text, and the
// completion runs after the last step. The tests listen to the same events and let simulated time
// pass between request and check. Expected balances build on the profile each test starts with, so
// amounts set earlier in a test matter.
class CurrencyTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        manager = Find("CurrencyFly")->GetComponent<CollectCurrencyManager>();
        ASSERT_NE(manager, nullptr);
        RunFrames(1);  // the manager hooks its bursts when it starts
    }
    UIParticleEmitter* Burst(const char* path) { return Find(path)->GetComponent<UIParticleEmitter>(); }

    // One coin change: the increment, what the coin bar shows right after it, and when.
    struct Step {
        int delta;
        std::string shown;
        double at;
    };
    CollectCurrencyManager* manager = nullptr;

public:
    // Public because the bars test takes the addresses of these two as CurrencyTest members from
    // its own derived class, which C++ does not allow for protected ones.
    std::string CoinText() { return Find("Top/Coin/Value")->GetComponent<Text>()->text; }
    std::string GemText() { return Find("Top/Gem/Value")->GetComponent<Text>()->text; }
};

TEST_F(CurrencyTest, CoinsCountInStepsAfterTheFirstIconArrives) {
    struct Case {
        int amount;
        std::vector<int> steps;
    };
    auto repeat = [](int n, int v) { return std::vector<int>(n, v); };
    // A count takes 30 steps of amount / 30 rounded down, and the remainder comes as one more
    // step: 35 gives 30 steps of 1 and then 5. Below 30 the step is 1, so 7 coins take 7 steps.
    std::vector<int> thirtyFiveSteps = repeat(30, 1);
    thirtyFiveSteps.push_back(5);
    const Case cases[] = {{120, repeat(30, 4)}, {35, thirtyFiveSteps}, {7, repeat(7, 1)}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Each case gets a newly built screen and manager; the fixture's own SetUp served only
        // until the first pass, and its final TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        Profile& profile = Profile::Instance();
        profile.SetCoinAmount(50);
        std::vector<Step> steps;
        int last = profile.CoinAmount(), completions = 0, ticks = 0;
        bool completedEarly = false;
        // Added after the balance is set to 50, so that change is not recorded as a step. The text
        // is read inside the event, which means the bar must already show the new balance when
        // this listener runs.
        Profile::OnCoinChanged.Add([&] {
            steps.push_back({Profile::Instance().CoinAmount() - last, CoinText(), Time::time()});
            last = Profile::Instance().CoinAmount();
            // Stays false only if no coin change follows the completion.
            completedEarly |= completions > 0;
        });
        manager->onGoldCounterCollect.AddListener([&] { ++ticks; });
        const double t0 = Time::time();

        manager->AddCoinWithEffect(c.amount, [&] { ++completions; });
        EXPECT_TRUE(Burst("CurrencyFly/GoldFly")->isPlaying());
        // Half a second is well short of the 0.95 s at which the first icon lands.
        RunFor(0.5);
        EXPECT_TRUE(steps.empty()) << "nothing is counted while the icons fly";
        EXPECT_EQ(manager->_goldAmount, c.amount);

        ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 600));
        // Longer than a whole count of 1.35 s, so a second completion or a stray step would show
        // up in the checks below.
        RunFor(1.5);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(completedEarly) << "the completion runs after the last step";
        EXPECT_EQ(manager->_goldAmount, 0);
        EXPECT_EQ(profile.CoinAmount(), 50 + c.amount);
        std::vector<int> deltas;
        for (const Step& s : steps) deltas.push_back(s.delta);
        EXPECT_EQ(deltas, c.steps);
        // Rebuilds the balance from the recorded steps: for 35 coins the bar must read 51, 52 and
        // so on up to 80, then 85.
        int balance = 50;
        for (const Step& s : steps) {
            balance += s.delta;
            EXPECT_EQ(s.shown, std::to_string(balance)) << "the bar follows every step";
        }
        ASSERT_FALSE(steps.empty());
        // The first icon lands after the burst (0.35 s) and its flight (0.6 s); the first step
        // comes one interval (1.35 s / 30) later.
        EXPECT_NEAR(steps.front().at - t0, 0.95 + 0.045, 0.05);
        // The same 10 for counts of 30, 31 and 7 steps: this event does not follow the coin steps.
        EXPECT_EQ(ticks, 10);
    }
}

TEST_F(CurrencyTest, EachFlyInPlaysTheSeparateSound) {
    GameObject* root = world->CreateGameObject("Audio");
    // Kept inactive while it is put together, so the manager wakes with its source and clip
    // already assigned.
    root->SetActive(false);
    auto* sfx = world->CreateGameObject("Sfx")->AddComponent<AudioSource>();
    sfx->transform()->SetParent(root->transform());
    sfx->playOnAwake = false;
    auto* audio = root->AddComponent<AudioManager>();
    audio->sfxSource = Ref<AudioSource>(sfx);
    audio->separateSfx = Resources::Load<AudioClip>("Sounds/whoosh");
    root->SetActive(true);
    RunFrames(1);
    ASSERT_EQ(sfx->oneShotsPlaying(), 0);
    manager->AddCoinWithEffect(20, nullptr);
    // No frames run between the requests, so the first sound is still playing when the second is
    // counted.
    EXPECT_EQ(sfx->oneShotsPlaying(), 1);
    manager->AddGemWithEffect(3, nullptr);
    EXPECT_EQ(sfx->oneShotsPlaying(), 2);
    manager->AddCoinWithEffect(0, nullptr);
    EXPECT_EQ(sfx->oneShotsPlaying(), 2) << "nothing granted, nothing flies";
}

TEST_F(CurrencyTest, NothingToGrantCompletesAtOnce) {
    struct Case {
        int amount;
        bool error;
    } cases[] = {{0, false}, {-5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Cleared per case, so that an error logged by one amount cannot answer for another.
        log.Clear();
        Profile::Instance().SetCoinAmount(10);
        int changes = 0, completions = 0;
        int token = Profile::OnCoinChanged.Add([&] { ++changes; });
        manager->AddCoinWithEffect(c.amount, [&] { ++completions; });
        EXPECT_EQ(completions, 1) << "at once, before any frame";
        EXPECT_FALSE(Burst("CurrencyFly/GoldFly")->isPlaying());
        // A real grant would be finished by then: 0.95 s to the first icon plus 1.35 s of counting
        // is 2.3 s.
        RunFor(3);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(Profile::Instance().CoinAmount(), 10);
        // Compared both ways: -5 must log the error and 0 must not.
        EXPECT_EQ(
            log.Contains(LogLevel::Error, "AddCoinWithEffect: the amount must not be negative (got -5)"),
            c.error);
        // The listener refers to a counter local to this pass, so it has to go before the pass
        // ends.
        Profile::OnCoinChanged.Remove(token);
    }
}

TEST_F(CurrencyTest, RequestsBeforeTheFirstIconAreCountedTogetherAndOnlyTheLastCompletes) {
    std::vector<int> deltas;
    int last = 0;
    Profile::OnCoinChanged.Add([&] {
        deltas.push_back(Profile::Instance().CoinAmount() - last);
        last = Profile::Instance().CoinAmount();
    });
    int first = 0, second = 0;
    manager->AddCoinWithEffect(100, [&] { ++first; });
    RunFor(0.3);
    // At 0.3 s no icon has landed, so the 20 join the 100. Counted apart, 100 would give 30 steps
    // of 3 and a remainder of 10, not the 30 steps of 4 expected below.
    manager->AddCoinWithEffect(20, [&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return second > 0; }, 600));
    RunFor(3);
    EXPECT_EQ(first, 0) << "replaced by the second request";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(deltas, std::vector<int>(30, 4)) << "one count of 120";
    EXPECT_EQ(Profile::Instance().CoinAmount(), 120);

    // A request made while a count runs: its completion waits for its own count, and runs once.
    int third = 0, balanceAtThird = 0;
    manager->AddCoinWithEffect(60, [&] { ++first; });
    // The first balance above 120 shows that the count of the 60 has begun, which makes the next
    // request arrive in the middle of it.
    ASSERT_TRUE(RunUntil([&] { return Profile::Instance().CoinAmount() > 120; }, 600));
    manager->AddCoinWithEffect(30, [&] {
        ++third;
        balanceAtThird = Profile::Instance().CoinAmount();
    });
    ASSERT_TRUE(RunUntil([&] { return third > 0; }, 600));
    RunFor(3);
    EXPECT_EQ(third, 1);
    // 120 from before, plus 60, plus 30.
    EXPECT_EQ(balanceAtThird, 210) << "every coin of both grants is in when it runs";
    // The 60's callback was replaced as well, even though its count was already running.
    EXPECT_EQ(first, 0);
}

TEST_F(CurrencyTest, CoinsAndGemsRunIndependently) {
    int coinsDone = 0, gemsDone = 0, gemTicks = 0;
    manager->onGemCounterCollect.AddListener([&] { ++gemTicks; });
    manager->AddCoinWithEffect(60, [&] { ++coinsDone; });
    manager->AddGemWithEffect(15, [&] { ++gemsDone; });
    EXPECT_TRUE(Burst("CurrencyFly/GemFly")->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return coinsDone > 0 && gemsDone > 0; }, 600));
    RunFor(1.5);
    EXPECT_EQ(coinsDone, 1);
    EXPECT_EQ(gemsDone, 1);
    EXPECT_EQ(Profile::Instance().CoinAmount(), 60);
    EXPECT_EQ(Profile::Instance().GemAmount(), 15);
    EXPECT_EQ(GemText(), "15");
    EXPECT_EQ(gemTicks, 10);
}

TEST_F(CurrencyTest, BarsShowFullDigitsAndFollowTheProfileOnlyWhileActive) {
    struct Case {
        const char* group;
        void (*set)(int);
        std::string (CurrencyTest::*shown)();
        // Points into the bar's component, which stays valid because the loop only switches the
        // bars off and on and does not destroy them.
        BoundEvent* onCollect;
    } cases[] = {
        {"Top/Coin", [](int v) { Profile::Instance().SetCoinAmount(v); }, &CurrencyTest::CoinText,
         &Find("Top/Coin")->GetComponent<CoinBar>()->onCollect},
        {"Top/Gem", [](int v) { Profile::Instance().SetGemAmount(v); }, &CurrencyTest::GemText,
         &Find("Top/Gem")->GetComponent<UIGem>()->onCollect},
    };
    int bumps = 0;  // outlives the loop: the listeners stay on the bars
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        bumps = 0;
        c.onCollect->AddListener([&bumps] { ++bumps; });
        c.set(1234567);
        EXPECT_EQ((this->*c.shown)(), "1234567") << "no separators, no short form";
        EXPECT_EQ(bumps, 1);

        Find(c.group)->SetActive(false);
        c.set(42);
        EXPECT_EQ((this->*c.shown)(), "1234567") << "an inactive bar does not listen";
        EXPECT_EQ(bumps, 1);
        Find(c.group)->SetActive(true);
        EXPECT_EQ((this->*c.shown)(), "42") << "and shows the balance again when it comes back";
        // Coming back refreshes the text without raising the collect event, so no bump is played
        // for a change made while the bar was away.
        EXPECT_EQ(bumps, 1);
    }

    Find("Top/Gem")->GetComponent<UIGem>()->Add1000Gem();
    // The loop left 42 gems, and the button adds 1000 to them.
    EXPECT_EQ(Profile::Instance().GemAmount(), 1042);
    EXPECT_EQ(GemText(), "1042");
}

TEST_F(CurrencyTest, CoinPopShowsThePlusAmount) {
    auto* go = CreateUIObject("CoinPop");
    auto* label = go->AddComponent<Text>();
    auto* pop = go->AddComponent<CoinPop>();
    // Linked by hand because the object is built in code here; SetAmount writes to this label.
    pop->mText = label;
    pop->SetAmount(25);
    EXPECT_EQ(pop->Amount, 25);
    EXPECT_EQ(label->text, "+25");
}

}  // namespace
