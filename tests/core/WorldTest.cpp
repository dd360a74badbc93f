/*
 * Covers the world's clock, the transform hierarchy, scene loading and the shared random
 * generator. The TEST_F cases all run on WorldTest, aliased by subject so that results are grouped
 * under that name; they advance the world by frames and then read counters, Time or lookups. Time
 * can be reached through world->time() and through the static Time calls, and the tests mix the
 * two. The static-reset and random tests make their own World instead, since a world's destruction
 * is part of what the former checks.
 */
#include <cmath>

#include "TestWorld.h"
#include "engine/core/Random.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Counts its callbacks. Tests set fixed back to 0 between stages so that each stage is counted
// alone.
class Counter : public Component {
    ENGINE_COMPONENT(Counter)
public:
    int fixed = 0, updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

using TimeTest = WorldTest;

TEST_F(TimeTest, FixedStepsAccumulateScaledTime) {
    auto* c = Create()->AddComponent<Counter>();
    world->time().fixedDeltaTime = 0.02f;
    RunFor(1.0);  // 60 frames of 1/60 s: 50 fixed steps
    EXPECT_EQ(c->updates, 60);
    // One step of slack, since summed frame times can fall just to either side of a step boundary.
    EXPECT_NEAR(c->fixed, 50, 1);
    // Half scale gives 0.5 s of game time over the same 60 frames: 0.5 / 0.02 = 25 steps.
    world->time().timeScale = 0.5f;
    c->fixed = 0;
    RunFor(1.0);
    EXPECT_NEAR(c->fixed, 25, 1);
    world->time().timeScale = 0;
    c->fixed = 0;
    RunFor(1.0);
    EXPECT_EQ(c->fixed, 0);
    // Three runs of 1 s each count in full here, whatever the scale was, while game time moved on
    // by just 1.5 s.
    EXPECT_NEAR(Time::unscaledTime(), 3.0f, 1e-3);
}

// A window's clock: whatever each frame took, as a slow renderer gives it.
struct ScriptedClock : Clock {
    double next = 1.0 / 60.0;
    double FrameDelta() override { return next; }
};

TEST_F(TimeTest, FrameTimeFollowsTheClockCappedAtMaximumDeltaTime) {
    auto* c = Create()->AddComponent<Counter>();
    auto clock = std::make_unique<ScriptedClock>();
    // SetClock takes over the unique_ptr, so this raw pointer is what lets the test go on changing
    // next.
    ScriptedClock* clk = clock.get();
    world->SetClock(std::move(clock));
    world->time().fixedDeltaTime = 0.02f;

    // 20 frames a second: game time keeps to the clock, physics keeps its 50 steps a second.
    clk->next = 0.05;
    RunFrames(20);
    EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    // 20 frames of 0.05 s make 1 s, and 1 / 0.02 = 50 steps.
    EXPECT_EQ(c->fixed, 50);
    // A 2 s stall counts as maximumDeltaTime, scaled and unscaled: no lurch after it.
    clk->next = 2.0;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.3333f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.3333f);
    // The capped frame adds 0.3333 s: 16 whole steps of 0.02 on top of the 50, with about 0.0133 s
    // left over.
    EXPECT_EQ(c->fixed, 66);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.3333, 1e-6);
    // The remainder stays in the accumulator for the next frame.
    clk->next = 0.05;
    RunFrames(1);
    // The 0.0133 s left over plus 0.05 makes 0.0633 s: 3 more steps. Without the remainder it
    // would be 2.
    EXPECT_EQ(c->fixed, 69);
    EXPECT_EQ(c->updates, 22);
}

TEST_F(TimeTest, ASuspendedWorldRunsFramesWithoutTime) {
    struct Listener : WorldSystem {
        explicit Listener(World&) {}
        // Keeps each call rather than the latest state, so a repeated notification would show as
        // an extra entry.
        std::vector<bool> told;
        void OnSuspend(bool s) override { told.push_back(s); }
    };
    auto* c = Create()->AddComponent<Counter>();
    auto& listener = world->System<Listener>();
    RunFor(0.5);
    const double t = Time::timeAsDouble(), u = Time::unscaledTimeAsDouble();
    const int fixed = c->fixed;
    world->SetSuspended(true);
    world->SetSuspended(true);  // told once
    // The first 0.5 s gave 30 updates and these frames add 30 more, while both clocks and the
    // fixed steps stand still.
    RunFrames(30);
    EXPECT_EQ(Time::timeAsDouble(), t);
    EXPECT_EQ(Time::unscaledTimeAsDouble(), u);
    EXPECT_EQ(c->fixed, fixed);
    EXPECT_EQ(c->updates, 60) << "frames still run";
    world->SetSuspended(false);
    // Time picks up where it stopped: 6 frames of 1/60 s add 0.1 s, with nothing made up for the
    // suspended frames.
    RunFrames(6);
    EXPECT_NEAR(Time::timeAsDouble(), t + 0.1, 1e-6);
    EXPECT_EQ(listener.told, (std::vector<bool>{true, false}));
}

TEST_F(TimeTest, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    struct Probe : Component {
        ENGINE_COMPONENT(Probe)
    public:
        // No step can have this value, so the test also fails if FixedUpdate never runs.
        float seen = -1;
        void FixedUpdate() override { seen = Time::deltaTime(); }
    };
    auto* p = Create()->AddComponent<Probe>();
    // Shorter than the 1/60 s frame, so at least one step falls in it, and different from the
    // frame's own delta of about 0.0167.
    world->time().fixedDeltaTime = 0.01f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(p->seen, 0.01f);
}

TEST_F(TimeTest, InvalidTimeScaleRefused) {
    EXPECT_THROW(Time::setTimeScale(-1), std::invalid_argument);
    // NaN needs its own case because it compares false with everything, so a plain "below zero"
    // test would let it through.
    EXPECT_THROW(Time::setTimeScale(NAN), std::invalid_argument);
    // Unlike a time scale of 0, a step of 0 is refused: it could never use up the accumulated
    // time.
    EXPECT_THROW(Time::setFixedDeltaTime(0), std::invalid_argument);
}

// An ad ending (setTimeScale(1)) must not restart a battle a tutorial still holds, and one
// party's release must not end another's pause.
TEST_F(TimeTest, HoldsStopTimeUntilTheLastIsReleased) {
    Time::Hold("tutorial");
    Time::Hold("ad");
    // Holds go by name and are not counted: the single Release("ad") below is enough to undo both
    // calls.
    Time::Hold("ad");
    // While held, a new scale is remembered but not applied; timeScale() goes on reading 0.
    Time::setTimeScale(1);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::Release("ad");
    EXPECT_EQ(Time::timeScale(), 0) << "the tutorial still holds";
    EXPECT_TRUE(Time::IsHeld("tutorial"));
    // Releasing a name that holds nothing is harmless and leaves the tutorial's hold in place.
    Time::Release("never taken");
    Time::setTimeScale(0.5f);
    EXPECT_EQ(Time::timeScale(), 0);
    const float before = Time::time();
    RunFor(1);
    EXPECT_EQ(Time::time(), before) << "held time does not run";
    Time::Release("tutorial");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "the scale last set comes back";
}

using HierarchyTest = WorldTest;

TEST_F(HierarchyTest, WorldPlacementWithAndWithoutKeepingIt) {
    auto* parent = Create("P");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    parent->transform()->setEulerAngles({0, 90, 0});
    auto* child = Create("C");
    child->transform()->setPosition({10, 0, 5});
    // Passing true keeps the world placement by recomputing the local one: under a parent scaled
    // by 2 the child's local scale becomes 0.5, so lossyScale stays 1.
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vector3(10, 0, 5)), 0, 1e-4);
    EXPECT_NEAR(child->transform()->lossyScale().x, 1, 1e-4);

    auto* other = Create("O");
    other->transform()->setLocalPosition({1, 0, 0});
    // Passing false keeps the local values instead, so the object moves in the world to wherever
    // the parent carries them.
    other->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(glm::distance(other->transform()->localPosition(), Vector3(1, 0, 0)), 0, 1e-5);
    // 90 degrees about y maps local +x to world -z, scaled by 2.
    EXPECT_NEAR(glm::distance(other->transform()->position(), Vector3(10, 0, -2)), 0, 1e-4);
}

TEST_F(HierarchyTest, EulerRoundTrip) {
    auto* go = Create();
    // Three different angles, so that swapped axes would show.
    go->transform()->setEulerAngles({30, 45, 60});
    Vector3 e = go->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST_F(HierarchyTest, SiblingOrderAndLookups) {
    auto* root = Create("Root");
    auto* a = Create("A", root->transform());
    auto* b = Create("B", root->transform());
    auto* bb = Create("Deep", b->transform());
    // Moves B ahead of A, which pushes A from index 0 to 1.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform()->Find("B/Deep"), bb->transform());
    EXPECT_EQ(root->transform()->Find("Nope"), nullptr);
    // Deep lies below Root, so this would close a loop in the hierarchy; it is refused with an
    // exception.
    EXPECT_THROW(root->transform()->SetParent(bb->transform()), std::logic_error);
}

TEST_F(HierarchyTest, ComponentQueriesInHierarchyOrder) {
    auto* root = Create("Root");
    auto* a = Create("A", root->transform());
    auto* b = Create("B", root->transform());
    auto* a1 = Create("A1", a->transform());
    // Added in the order B, A1, Root on purpose: the expected result follows the tree, parent
    // first and A's branch before B's, and not the order of adding.
    auto* cb = b->AddComponent<Counter>();
    auto* ca1 = a1->AddComponent<Counter>();
    auto* croot = root->AddComponent<Counter>();
    EXPECT_EQ(root->GetComponentsInChildren<Counter>(), (std::vector<Counter*>{croot, ca1, cb}));
    // Switching A off hides A1 below it as well, so its Counter is found only when inactive
    // objects are asked for.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Counter>(), (std::vector<Counter*>{croot, cb}));
    EXPECT_EQ(root->GetComponentsInChildren<Counter>(true).size(), 3u);
    EXPECT_EQ(a1->GetComponentInParent<Counter>(true), ca1);
    EXPECT_EQ(b->GetComponentInParent<Counter>(), cb);
    EXPECT_EQ(world->FindObjectsOfType<Counter>().size(), 2u);  // active only
    EXPECT_EQ(world->FindObjectOfType<Counter>(), croot);
}

using SceneTest = WorldTest;

TEST_F(SceneTest, LoadKeepsOnlyKeepAliveObjects) {
    SceneManager::RegisterScene("One", [] { GameObject::Create("InOne"); });
    SceneManager::RegisterScene("Two", [] { GameObject::Create("InTwo"); });
    SceneManager::LoadScene("One");
    auto* keeper = Create("Keeper");
    // Marked before the child exists, so the child's keepAlive() below has to come from its
    // parent.
    DontDestroyOnLoad(keeper);
    auto* child = Create("KeeperChild", keeper->transform());
    Ref<GameObject> inOne(world->Find("InOne"));
    ASSERT_TRUE(inOne);
    SceneManager::LoadScene("Two");
    // No frame has run since LoadScene: outside a frame the switch is complete when the call
    // returns.
    EXPECT_FALSE(inOne);
    EXPECT_NE(world->Find("InTwo"), nullptr);
    EXPECT_NE(world->Find("Keeper"), nullptr);
    EXPECT_TRUE(child->keepAlive());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    SceneManager::RegisterScene("A", [] { GameObject::Create("a"); });
    SceneManager::RegisterScene("B", [] { GameObject::Create("b"); });
    SceneManager::LoadScene("A");
    struct Loader : Component {
        ENGINE_COMPONENT(Loader)
    public:
        bool sawA = false;
        void Update() override {
            SceneManager::LoadScene("B");
            // Looks right after asking for B. The old scene must still be whole, since other code
            // may be using its objects in this frame.
            sawA = World::Get().Find("a") != nullptr;
        }
    };
    auto* l = Create()->AddComponent<Loader>();
    RunFrames(1);
    EXPECT_TRUE(l->sawA);
    EXPECT_NE(world->Find("b"), nullptr);
    EXPECT_EQ(world->Find("a"), nullptr);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::RegisterScene("Next", [] { GameObject::Create("next"); });
    auto op = SceneManager::LoadSceneAsync("Next");
    // Set before any frame runs, so the load cannot finish ahead of the hold.
    op->allowSceneActivation = false;
    int completions = 0;
    op->completed = [&] { ++completions; };
    RunFrames(20);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world->Find("next"), nullptr);
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(world->Find("next"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAClearError) {
    // A plain try block rather than EXPECT_THROW, because the message must also name the scene
    // that was asked for.
    try {
        SceneManager::LoadScene("Nowhere");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos);
    }
}

TEST(StaticResetTest, DestroyingAWorldResetsRegisteredStatics) {
    static int value = 0;
    static bool registered = false;
    // The statics outlive the test body, so this keeps a repeat in the same process from
    // registering the reset twice.
    if (!registered) {
        registered = true;
        StaticResets::Register([] { value = 0; });
    }
    {
        World w;
        value = 42;
        Random::InitState(7);
    }
    EXPECT_EQ(value, 0);
    World w;
    // The earlier world seeded the generator with 7 and was then destroyed. This draw must match
    // the first one after an explicit default seed, which shows that destruction reset the
    // generator too.
    int a = Random::Range(0, 1000000);
    {
        World inner;
    }
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Random::Range(0, 1000000), a) << "the shared generator restarts from its default seed";
}

TEST(RandomTest, RangesAndSeeding) {
    World w;
    Random::InitState(123);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(123);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 10), first[i]);
    // 2 is the largest value Range(0, 3) may give. Over 2000 draws it is practically certain to
    // turn up, so a range that stops too early is caught.
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "upper bound is exclusive";
        sawTop |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawTop);
    // An empty range gives back its bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// Game code reseeds from instance ids, which would wipe out a run's seed: the run seed is
// folded into every reseed, and the default one changes nothing.
TEST(RandomTest, TheRunSeedVariesEveryReseedAndTheDefaultKeepsThem) {
    World w;
    // Reseeds and takes eight draws, so equal lists mean the generator started from the same
    // state.
    auto draws = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::Range(0, 1000000));
        return v;
    };
    const std::vector<int> plain = draws(4242);
    Random::SetRunSeed(Random::kDefaultSeed);
    EXPECT_EQ(draws(4242), plain) << "the default run seed leaves every reseed as it was";
    Random::SetRunSeed(11);
    const std::vector<int> seeded = draws(4242);
    EXPECT_NE(seeded, plain) << "another run seed changes what a reseed from the same id gives";
    EXPECT_EQ(draws(4242), seeded) << "and stays repeatable";
    Random::SetRunSeed(12);
    EXPECT_NE(draws(4242), seeded);
    // Back to the default, which must restore the first list exactly: the run seeds used in
    // between leave no trace.
    Random::SetRunSeed(Random::kDefaultSeed);
    EXPECT_EQ(draws(4242), plain);
}

}  // namespace
