/*
 * Plays the UI effects, a particle burst that flies to a target and a floating number, over
 * simulated time and checks what they report and where they are drawn. The particle fixture wires
 * an emitter to a coin bar and timestamps its first and last arrival events, so tests can compare
 * both order and timing. RunFor advances the frames; the effects are sampled between calls, and
 * time tolerances are given in sixtieths of a second. Floating numbers are covered both as spawned
 * objects, which destroy themselves, and as reusable ones, which deactivate.
 */
#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/FloatingNumber.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIParticleEmitter.h"

using namespace ui_test;

namespace {

class ParticleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* go = CreateUIObject("Burst", canvas->transform());
        emitter = go->AddComponent<UIParticleEmitter>();
        emitter->SetTexture(Sprite::Load("coin"));
        // Small round numbers keep the schedule easy to follow: five particles 0.05 s apart spread
        // the arrivals over 0.2 s.
        emitter->count = 5;
        emitter->burstDuration = 0.3f;
        emitter->flyDuration = 0.5f;
        emitter->stagger = 0.05f;
        bar = MakeImage("CoinBar", nullptr, {-400, 850}, {200, 80});
        emitter->target = static_cast<RectTransform*>(bar->transform());
        emitter->onFirstParticleFinished.AddListener([this] { Note("first"); });
        emitter->onLastParticleFinished.AddListener([this] { Note("last"); });
        emitter->onParticleFinished.AddListener([this] { ++finished; });
    }
    // Stamps events with unscaled time, counted from the start of the world and not from Play. The
    // timing test therefore has to play before running any frames.
    void Note(const char* what) { events.push_back({what, Time::unscaledTime()}); }
    // Inside this fixture the method hides the Names type used by the other UI tests, so the
    // expectations spell out the vector type.
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (auto& e : events) n.push_back(e.first);
        return n;
    }

    UIParticleEmitter* emitter = nullptr;
    Image* bar = nullptr;
    std::vector<std::pair<std::string, float>> events;
    int finished = 0;
};

TEST_F(ParticleTest, ReportsTheFirstArrivalThenTheLastFinish) {
    emitter->Play();
    EXPECT_EQ(emitter->particleCount(), 5);
    // At 0.5 s the first particle is 0.2 s into its 0.5 s flight, so none has arrived.
    RunFor(0.5);
    // Spread out around the emitter, not yet at the bar.
    for (Vector2 p : emitter->ParticlePositions()) {
        EXPECT_GT(glm::length(p - Px({0, 0})), 10);
        EXPECT_GT(glm::length(p - Px({-400, 850})), 50);
    }
    std::vector<UIDrawCommand> cmds;
    CollectUIDrawList(*world, cmds);
    size_t verts = 0;
    for (auto& c : cmds) verts += c.vertices.size();
    // The list covers the whole canvas, bar included, so the total is compared as a lower bound
    // and not an exact count.
    EXPECT_GT(verts, 5 * Sprite::Load("coin")->triangles.size()) << "the icons are drawn";

    RunFor(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(finished, 5);
    EXPECT_FALSE(emitter->isPlaying());
    // The first after burst + flight, the last four staggers later.
    EXPECT_NEAR(events[0].second, 0.8f, 1.5f / 60);
    EXPECT_NEAR(events[1].second, 1.0f, 1.5f / 60);
}

// Bursts that overlap share one first and last report. The second starts at 0.2 s, well before the
// first arrival at 0.8 s, yet each of the ten particles still counts as finished.
TEST_F(ParticleTest, ASecondBurstBeforeTheFirstArrivalReportsOnce) {
    emitter->Play();
    RunFor(0.2);
    emitter->Play();
    EXPECT_EQ(emitter->particleCount(), 10);
    RunFor(2.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(finished, 10);
    // Armed again, it reports again.
    emitter->Play();
    RunFor(2.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "last", "first", "last"}));
}

TEST_F(ParticleTest, GameTimeHoldsTheFlightUnlessUnscaled) {
    Time::setTimeScale(0);
    emitter->Play();
    // Frames keep running while game time stands still, so the particles stay alive but get no
    // nearer.
    RunFor(2.0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(emitter->particleCount(), 5);
    // Switching clocks in mid-flight takes effect on the particles already out, without a new
    // Play.
    emitter->useUnscaledTime = true;
    RunFor(2.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "last"}));
}

// Deactivating discards the burst: activating again neither resumes it nor sends the events that
// were pending.
TEST_F(ParticleTest, DeactivatingStopsWithoutReports) {
    emitter->Play();
    RunFor(0.5);
    emitter->gameObject()->SetActive(false);
    emitter->gameObject()->SetActive(true);
    RunFor(2.0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(emitter->isPlaying());
}

class FloatingNumberTest : public UiTest {};

TEST_F(FloatingNumberTest, PopsRisesFadesAndGoes) {
    FloatingNumber* f = FloatingNumber::Spawn(canvas->transform(), "+25", {100, 200});
    // Set after Spawn has already shown the number, so the life and rise are read while it runs.
    f->lifeTime = 1.0f;
    f->riseDistance = 100;  // canvas units = 50 px
    Text* t = f->text.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "+25");
    // Turns false once the object is destroyed, which the raw pointers f and t cannot show. They
    // are not used after that point.
    Ref<GameObject> go(f->gameObject());
    std::vector<float> heights, alphas, scales;
    for (int i = 0; i < 4; ++i) {
        RunFor(0.2);
        ASSERT_TRUE(go);
        heights.push_back(go->transform()->position().y);
        alphas.push_back(t->color.a);
        scales.push_back(go->transform()->localScale().x);
    }
    // Brings the total to 1.05 s, just past the one-second life.
    RunFor(0.25);
    EXPECT_FALSE(go) << "destroyed after its life";
    for (size_t i = 1; i < heights.size(); ++i) {
        EXPECT_GT(heights[i], heights[i - 1]);
        // Not strictly falling, because alpha stays at 1 for the first half of the life.
        EXPECT_LE(alphas[i], alphas[i - 1]);
    }
    EXPECT_GT(heights.back(), 200 + 40);
    // The rise is 50 px from 200, so after 0.8 s the number is over 40 px up but never beyond 250.
    EXPECT_LT(heights.back(), 200 + 50 + 1e-3);
    EXPECT_FLOAT_EQ(alphas[0], 1);  // fading starts half-way
    EXPECT_LT(alphas[3], 0.5f);
    EXPECT_FLOAT_EQ(scales[1], 1) << "the pop is over";
}

// A number placed by hand on an existing object is only deactivated when it ends, so it can be
// shown again, unlike one made by Spawn.
TEST_F(FloatingNumberTest, APooledNumberDeactivatesAndReplays) {
    GameObject* go = CreateUIObject("Number", canvas->transform());
    go->AddComponent<Text>();
    auto* f = go->AddComponent<FloatingNumber>();
    int done = 0;
    f->onFinished.AddListener([&] { ++done; });
    f->ShowAtWorld("7", {300, 400, 0});  // no camera: world x, y are screen pixels
    EXPECT_FLOAT_EQ(go->transform()->position().x, 300);
    RunFor(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(go->activeSelf());
    // Show has to undo what the last run left behind: the inactive object and the faded alpha.
    f->Show("8", {10, 10});
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(f->text->color.a, 1);
    RunFor(1.0);
    EXPECT_EQ(done, 2);
}

}  // namespace
