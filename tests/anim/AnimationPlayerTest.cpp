#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "TestWorld.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

using namespace engine;

namespace {

// Arm x: "Reach" holds 1, "Wide" holds 3; "Swing" is a 1 s loop with events; "Once" stops.
const char* kSet = R"({
  "clips": {
    "Reach": {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 1, 0, 0], [1, 1, 0, 0]]}]},
    "Wide":  {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 3, 0, 0], [1, 3, 0, 0]]}]},
    "Swing": {"length": 1, "loop": true,
              "tracks": [{"parts": ["Arm"], "position": [[0, 0, 0, 0], [1, 2, 0, 0]]}],
              "events": [{"time": 0.4, "name": "Atk", "value": 7}, {"time": 0, "name": "Begin"}]},
    "Once":  {"length": 0.5, "tracks": [{"parts": ["Leg"], "position": [[0, 0, 0, 0], [0.5, 0, 2, 0]]}]},
    "Lift":  {"length": 1, "loop": true, "tracks": [{"parts": ["Leg"], "position": [[0, 0, 4, 0], [1, 0, 4, 0]]}]},
    "Turn":  {"length": 1, "tracks": [{"parts": ["Arm", "Hand"], "pivot": [0, 1, 0],
                                       "rotation": [[0, 0, 0, 0], [1, -90, 0, 0]]}]},
    "Ghost": {"length": 1, "loop": true, "tracks": [{"parts": ["Tail"], "position": [[0, 5, 0, 0], [1, 5, 0, 0]]}]}
  }})";

class PlayerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        set = anim_test::SetFromJson(kSet);
        figure = Create("Figure");
        arm = Create("Arm", figure->transform())->transform();
        leg = Create("Leg", figure->transform())->transform();
        hand = Create("Hand", figure->transform())->transform();
        arm->setLocalPosition(Vector3(0, 0.5f, 0));
        hand->setLocalPosition(Vector3(0, 0, 0.2f));
        player = figure->AddComponent<AnimationPlayer>();
        player->clips = set;
        player->AddEventListener([this](const AnimationEvent& e) {
            events.push_back(e.name + "@" + std::to_string(static_cast<int>(clock * 100 + 0.5f)));
        });
        player->AddEndListener([this](const std::string& c) {
            events.push_back("end " + c + "@" + std::to_string(static_cast<int>(clock * 100 + 0.5f)));
        });
    }
    // Steps the player by hand so times are exact.
    void Step(float seconds, int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock += seconds;
            player->Advance(seconds);
        }
    }
    std::shared_ptr<AnimationSet> set;
    GameObject* figure = nullptr;
    Transform *arm = nullptr, *leg = nullptr, *hand = nullptr;
    AnimationPlayer* player = nullptr;
    std::vector<std::string> events;
    float clock = 0;
};

TEST_F(PlayerTest, CrossFadeBlendsOverAFixedTimeThenDropsTheOldClip) {
    ASSERT_TRUE(player->Play("Reach"));
    Step(0.1f);
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-4);

    ASSERT_TRUE(player->CrossFade("Wide", 0.2f));
    EXPECT_EQ(player->FadeWeight(), 0);
    Step(0.05f);
    EXPECT_NEAR(player->FadeWeight(), 0.25f, 1e-4);
    EXPECT_NEAR(arm->localPosition().x, 1.5f, 1e-3);
    Step(0.05f);
    EXPECT_NEAR(arm->localPosition().x, 2, 1e-3);
    // The fade's time is fixed: a faster player blends faster in frame time, not in clip time.
    player->speed = 2;
    Step(0.05f);
    EXPECT_NEAR(arm->localPosition().x, 3, 1e-3);
    EXPECT_EQ(player->FadeWeight(), 1);
    // The part rests on the figure pose plus the clip's offset: y is untouched.
    EXPECT_NEAR(arm->localPosition().y, 0.5f, 1e-5);

    // Asking again for the looping clip playing keeps its place; a missing clip changes nothing.
    const float t = player->Time();
    EXPECT_TRUE(player->CrossFade("Wide", 0.2f));
    EXPECT_EQ(player->Time(), t);
    EXPECT_FALSE(player->CrossFade("Nope", 0.2f));
    EXPECT_EQ(player->CurrentClip(), "Wide");
}

TEST_F(PlayerTest, PartsOnlyOneSideOfAFadeMovesBlendFromOrToTheirFigurePose) {
    player->Play("Once");
    Step(0.5f);
    EXPECT_NEAR(leg->localPosition().y, 2, 1e-4);
    player->CrossFade("Reach", 0.2f);
    Step(0.1f);
    EXPECT_NEAR(leg->localPosition().y, 1, 1e-3);     // halfway back to rest
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-3);  // halfway from rest to Reach
    Step(0.1f);
    EXPECT_NEAR(leg->localPosition().y, 0, 1e-4);
}

TEST_F(PlayerTest, EventsFireOnceAsThePlayheadPassesThemAtEveryTurnOfALoop) {
    player->Play("Swing");
    Step(0.1f, 25);
    const std::vector<std::string> want = {"Begin@10", "Atk@40",        "end Swing@100", "Begin@100",
                                           "Atk@140",  "end Swing@200", "Begin@200",     "Atk@240"};
    EXPECT_EQ(events, want);
}

TEST_F(PlayerTest, AnEventExactlyOnAFrameFiresOnceAndALongFrameReportsEveryTurn) {
    player->Play("Swing");
    Step(0.4f);
    Step(0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"Begin@40", "Atk@40"}));
    events.clear();
    Step(2.0f);  // 0.6 -> 2.6: two turns' ends and the events between
    EXPECT_EQ(events, (std::vector<std::string>{"end Swing@260", "Begin@260", "Atk@260", "end Swing@260",
                                                "Begin@260", "Atk@260"}));
    EXPECT_NEAR(player->Time(), 0.6f, 1e-4);
}

TEST_F(PlayerTest, AClipThatStopsReportsItsEndOnceAndHoldsItsLastPoseWithoutWrites) {
    player->Play("Once");
    Step(0.2f, 2);
    EXPECT_TRUE(events.empty());
    Step(0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"end Once@60"}));
    EXPECT_NEAR(leg->localPosition().y, 2, 1e-4);
    const uint64_t version = leg->version();
    Step(0.2f, 5);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(leg->version(), version);
    // Asked again, a clip that stops starts over.
    player->Play("Once");
    Step(0.25f);
    EXPECT_NEAR(leg->localPosition().y, 1, 0.05f);
}

TEST_F(PlayerTest, SpeedZeroHoldsThePoseAndTheEvents) {
    player->Play("Swing");
    Step(0.3f);
    player->speed = 0;
    const uint64_t version = arm->version();
    const float x = arm->localPosition().x;
    Step(0.5f, 4);
    EXPECT_EQ(arm->version(), version);
    EXPECT_EQ(arm->localPosition().x, x);
    EXPECT_EQ(events, (std::vector<std::string>{"Begin@30"}));
    player->speed = 2;
    Step(0.1f);  // 0.3 -> 0.5 of clip time passes the hit moment
    EXPECT_EQ(events.back(), "Atk@240");
}

TEST_F(PlayerTest, AListenerThatPlaysAnotherClipStopsTheOldClipsEvents) {
    player->AddEventListener([this](const AnimationEvent& e) {
        if (e.name == "Begin") player->Play("Reach");
    });
    player->Play("Swing");
    Step(0.5f);  // Begin and Atk are both due in this step
    EXPECT_EQ(events, (std::vector<std::string>{"Begin@50"}));
    EXPECT_EQ(player->CurrentClip(), "Reach");
}

TEST_F(PlayerTest, RotationsTurnAboutTheTrackPivotAndMissingPartsAreSkipped) {
    player->Play("Turn");
    Step(1.0f);
    // Arm hung 0.5 below the pivot at y=1: a -90 degree x turn brings it out in front.
    EXPECT_NEAR(arm->localPosition().y, 1, 1e-3);
    EXPECT_NEAR(arm->localPosition().z, 0.5f, 1e-3);
    // The hand, 1 below and 0.2 forward of the pivot, keeps its place on the arm.
    EXPECT_NEAR(hand->localPosition().y, 1.2f, 1e-3);
    EXPECT_NEAR(hand->localPosition().z, 1.0f, 1e-3);
    // The set also names a "Tail" this figure lacks.
    EXPECT_EQ(player->boundPartCount(), 3);
    EXPECT_TRUE(player->Play("Ghost"));
    Step(0.1f);
}

TEST_F(PlayerTest, TheOverlayLayerMixesInOnlyThePartsItsClipMoves) {
    player->Play("Reach");
    player->Play("Lift", 1);
    player->SetLayerWeight(1, 0.5f);
    Step(0.1f);
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-4);  // base only
    EXPECT_NEAR(leg->localPosition().y, 2, 1e-4);  // half of Lift over the rest pose
    player->SetLayerWeight(1, 0);
    Step(0.1f);
    EXPECT_NEAR(leg->localPosition().y, 0, 1e-4);
    // A silent overlay costs no writes to its parts.
    const uint64_t version = leg->version();
    Step(0.1f, 3);
    EXPECT_EQ(leg->version(), version);
}

TEST_F(PlayerTest, UpdateRunsOnScaledGameTime) {
    player->playOnStart = "Swing";
    RunFrames(1);
    EXPECT_EQ(player->CurrentClip(), "Swing");
    const float t = player->Time();
    Time::setTimeScale(0);
    RunFrames(10);
    EXPECT_EQ(player->Time(), t);
    Time::setTimeScale(1);
    RunFor(0.5);
    EXPECT_GT(player->Time(), t + 0.4f);
}

TEST_F(PlayerTest, APlayerPosedEveryOtherFrameCatchesUpTimeAndEvents) {
    GameObject* other = Create("Other");
    Create("Arm", other->transform());
    auto* half = other->AddComponent<AnimationPlayer>();
    half->clips = set;
    half->updateInterval = 2;
    int halfHits = 0, fullHits = 0;
    half->AddEventListener([&](const AnimationEvent& e) { halfHits += e.name == "Atk"; });
    player->AddEventListener([&](const AnimationEvent& e) { fullHits += e.name == "Atk"; });
    half->Play("Swing");
    player->Play("Swing");
    for (int i = 0; i < 200; ++i) {
        RunFrames(1);
        const float d = std::abs(half->Time() - player->Time());
        EXPECT_LE(std::min(d, 1 - d), 1.5f / 60) << i;  // at most a frame behind, around the loop
    }
    RunFrames(1);
    EXPECT_GE(halfHits, 3);
    EXPECT_LE(std::abs(halfHits - fullHits), 1);
}

TEST_F(PlayerTest, APartDestroyedWhilePlayingIsNoLongerWrittenAndTheOthersStillAre) {
    player->Play("Reach");
    player->Play("Lift", 1);
    Step(0.1f);
    world->DestroyImmediate(arm->gameObject());
    // New objects made now tend to take the freed part's memory: none of them may be posed.
    std::vector<Transform*> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(Create("Fresh" + std::to_string(i))->transform());
    Step(0.1f, 3);
    for (Transform* t : fresh) EXPECT_EQ(t->localPosition(), Vector3(0)) << t->name();
    EXPECT_NEAR(leg->localPosition().y, 4, 1e-4);
    player->Stop(1);
    Step(0.1f);
    EXPECT_NEAR(leg->localPosition().y, 0, 1e-4);
}

TEST_F(PlayerTest, FiguresOfOneKindShareTheirPartTableAndPoseAlike) {
    auto figureLike = [&](const std::string& name, float armHeight) {
        GameObject* f = Create(name);
        Create("Arm", f->transform())->transform()->setLocalPosition(Vector3(0, armHeight, 0));
        Create("Hand", f->transform())->transform()->setLocalPosition(Vector3(0, 0, 0.2f));
        Create("Leg", f->transform());
        auto* p = f->AddComponent<AnimationPlayer>();
        p->clips = set;
        return p;
    };
    AnimationPlayer* twin = figureLike("Twin", 0.5f);
    AnimationPlayer* other = figureLike("Other", 0.7f);  // another figure pose: its own table
    for (AnimationPlayer* p : {player, twin, other}) p->Play("Turn");
    EXPECT_TRUE(player->SharesFigureWith(*twin));
    EXPECT_FALSE(player->SharesFigureWith(*other));
    for (AnimationPlayer* p : {player, twin, other}) p->Advance(0.6f);
    const Transform* twinArm = twin->transform()->Find("Arm");
    const Transform* otherArm = other->transform()->Find("Arm");
    EXPECT_EQ(twinArm->localPosition(), arm->localPosition());
    EXPECT_EQ(twinArm->localRotation(), arm->localRotation());
    EXPECT_NE(otherArm->localPosition(), arm->localPosition());
    // A set given to one player later binds that player anew, apart from the rest.
    twin->clips = anim_test::SetFromJson(kSet, "Copy");
    twin->Play("Turn");
    EXPECT_FALSE(player->SharesFigureWith(*twin));
}

TEST_F(PlayerTest, FiguresOfOneKindInDifferentStatesEachGetTheirOwnPose) {
    struct Twin {
        AnimationPlayer* player;
        Transform *arm, *leg;
    };
    auto make = [&](const std::string& name) {
        GameObject* f = Create(name);
        Transform* a = Create("Arm", f->transform())->transform();
        a->setLocalPosition(Vector3(0, 0.5f, 0));
        Create("Hand", f->transform())->transform()->setLocalPosition(Vector3(0, 0, 0.2f));
        Transform* l = Create("Leg", f->transform())->transform();
        auto* p = f->AddComponent<AnimationPlayer>();
        p->clips = set;
        return Twin{p, a, l};
    };
    // Both start the same clip together, then differ in one thing only.
    struct Case {
        const char* what;
        std::function<void(AnimationPlayer&, AnimationPlayer&)> diverge;
    };
    const std::vector<Case> cases = {
        {"clip", [](auto&, auto& b) { b.Play("Wide"); }},
        {"time", [](auto&, auto& b) { b.Advance(0.3f); }},
        {"fade time", [](auto& a, auto& b) { a.CrossFade("Wide", 0.5f); b.CrossFade("Wide", 0.25f); }},
        {"overlay weight", [](auto& a, auto& b) { a.Play("Lift", 1); b.Play("Lift", 1); b.SetLayerWeight(1, 0.25f); }},
        {"overlay clip", [](auto& a, auto& b) { a.Play("Lift", 1); b.Play("Once", 1); }},
    };
    for (const Case& c : cases) {
        Twin a = make(std::string("A ") + c.what), b = make(std::string("B ") + c.what);
        a.player->Play("Swing");
        b.player->Play("Swing");
        a.player->Advance(0.1f);
        b.player->Advance(0.1f);
        ASSERT_TRUE(a.player->SharesFigureWith(*b.player));
        ASSERT_EQ(a.arm->localPosition(), b.arm->localPosition());
        c.diverge(*a.player, *b.player);
        // Posed one after the other in the same frame, as a crowd is, and the other way round.
        for (int round = 0; round < 2; ++round) {
            AnimationPlayer* first = round ? b.player : a.player;
            AnimationPlayer* second = round ? a.player : b.player;
            first->Advance(0.1f);
            second->Advance(0.1f);
            const bool differs =
                a.arm->localPosition() != b.arm->localPosition() || a.leg->localPosition() != b.leg->localPosition();
            EXPECT_TRUE(differs) << c.what << ", round " << round;
        }
    }
}

TEST(AnimationSetErrors, NameTheSetTheClipAndWhatToFix) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"clips": {"A": {"length": 0, "tracks": []}}})",
         "$.clips.A.length: a clip's length must be above 0"},
        {R"({"clips": {"A": {"tracks": [{"parts": ["X"]}, {"parts": ["Y", "X"]}]}}})",
         "part \"X\" is moved by two tracks"},
        {R"({"clips": {"A": {"events": [{"time": 2, "name": "Atk"}]}}})", "$.clips.A.events[0].time"},
        {R"({"clips": {"A": {"tracks": [{"parts": []}]}}})", "a track needs parts"},
        {R"({"sampleRate": 0, "clips": {}})", "$.sampleRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto set = anim_test::SetFromJson(c.json, "Broken");
        try {
            set->baked();
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Malformed keys are refused as the file is read.
    EXPECT_THROW(
        anim_test::SetFromJson(R"({"clips": {"A": {"tracks": [{"parts": ["X"], "position": [[0, 1]]}]}}})"),
        ContentError);
}

// A figure no camera may see: its clock and events run as if shown, its parts wait, and its
// pose lands in the frame a camera turns to it, before that frame is drawn.
TEST_F(PlayerTest, AFigureNoCameraSeesKeepsItsClockAndIsPosedBeforeItIsDrawn) {
    GameObject* camera = Create("Camera");
    camera->AddComponent<Camera>()->viewAspect = 1;
    figure->transform()->setPosition(Vector3(0, 0, 10));  // in front of the camera
    GameObject* other = Create("Other");
    other->transform()->setPosition(Vector3(0, 0, -10));  // behind it
    Transform* otherArm = Create("Arm", other->transform())->transform();
    otherArm->setLocalPosition(Vector3(0, 0.5f, 0));
    auto* hidden = other->AddComponent<AnimationPlayer>();
    hidden->clips = set;
    std::vector<std::string> hiddenEvents;
    hidden->AddEventListener([&](const AnimationEvent& e) {
        hiddenEvents.push_back(e.name + "@" + std::to_string(static_cast<int>(clock * 100 + 0.5f)));
    });
    Time::setTimeScale(0);  // only the hand steps below move the clips
    ASSERT_TRUE(player->Play("Swing"));
    ASSERT_TRUE(hidden->Play("Swing"));
    RunFrames(1);  // the cameras tell the players what they see
    auto both = [&](float seconds) {
        clock += seconds;
        player->Advance(seconds);
        hidden->Advance(seconds);
    };
    for (int i = 0; i < 5; ++i) both(0.1f);
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-4);
    EXPECT_FALSE(player->heldBack());
    EXPECT_TRUE(hidden->heldBack());
    EXPECT_EQ(otherArm->localPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(hiddenEvents, (std::vector<std::string>{"Begin@10", "Atk@40"}));
    EXPECT_EQ(hiddenEvents, events);
    EXPECT_EQ(hidden->Time(), player->Time());

    camera->transform()->setRotation(Quaternion(Vector3(0, glm::radians(180.0f), 0)));
    RunFrames(1);
    EXPECT_FALSE(hidden->heldBack());
    EXPECT_EQ(otherArm->localPosition(), arm->localPosition());
    both(0.1f);
    EXPECT_GT(otherArm->localPosition().x, 1.1f);
    EXPECT_TRUE(player->heldBack());
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-4);
    // And back: the pose that lands is the one its twin wrote for the same state.
    camera->transform()->setRotation(Quaternion(1, 0, 0, 0));
    RunFrames(1);
    EXPECT_FALSE(player->heldBack());
    EXPECT_EQ(arm->localPosition(), otherArm->localPosition());

    // Destroyed while held back, it is forgotten (the next frame's views would read it).
    camera->transform()->setRotation(Quaternion(Vector3(0, glm::radians(180.0f), 0)));
    RunFrames(1);
    both(0.1f);
    ASSERT_TRUE(player->heldBack());
    world->Destroy(figure);
    RunFrames(2);
    EXPECT_EQ(world->System<AnimationViews>().heldCount(), 0u);
    Time::setTimeScale(1);
}

}  // namespace
