// The sequence timeline through real frames: actions, waits on game time and conditions.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Time.h"
#include "ui/Timeline/SequenceTimeline.h"

using namespace engine;

namespace {

class TimelineTest : public testing_support::WorldTest {
protected:
    // A timeline on an inactive object, whose action nodes note their index in `fired`.
    SequenceTimeline* Make(std::vector<TimelineNode> nodes) {
        GameObject* go = Create("Timeline");
        go->SetActive(false);
        auto* t = go->AddComponent<SequenceTimeline>();
        t->nodes = std::move(nodes);
        for (size_t i = 0; i < t->nodes.size(); ++i)
            if (t->nodes[i].isAction())
                t->nodes[i].action.AddListener([this, i] { fired.push_back({static_cast<int>(i), Time::frameCount()}); });
        return t;
    }
    static TimelineNode Node(TimeLineNodeType type, float duration = 0, std::string id = "") {
        TimelineNode n;
        n.nodeType = type;
        n.duration = duration;
        n.conditionID = std::move(id);
        return n;
    }
    struct Fired {
        int node;
        uint64_t frame;
    };
    std::vector<Fired> fired;
};

TEST_F(TimelineTest, ConsecutiveActionsFireInOneFrameInOrder) {
    using T = TimeLineNodeType;
    SequenceTimeline* t = Make({Node(T::Action), Node(T::Action), Node(T::Action), Node(T::WaitForSecond, 0.5f), Node(T::Action)});
    t->gameObject()->SetActive(true);
    ASSERT_EQ(fired.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fired[i].node, i);
        EXPECT_EQ(fired[i].frame, fired[0].frame);
    }
    RunFor(0.4);
    EXPECT_EQ(fired.size(), 3u);
    RunFor(0.2);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[3].node, 4);
}

TEST_F(TimelineTest, ConditionReleasesEveryMatchingNodeIncludingOnesNotReached) {
    using T = TimeLineNodeType;
    SequenceTimeline* t = Make({Node(T::WaitCondition, 0, "open"), Node(T::Action), Node(T::WaitCondition, 0, "Open"),
                                Node(T::Action), Node(T::WaitCondition, 0, "open"), Node(T::Action)});
    t->gameObject()->SetActive(true);
    RunFrames(3);
    EXPECT_TRUE(fired.empty());
    t->TrySetCondition("open");
    RunFrames(2);
    // The match is exact: "Open" still holds the run, and the later "open" node is already free.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(t->nodes[4].condition);
    EXPECT_FALSE(t->nodes[2].condition);
    t->TrySetCondition("Open");
    RunFrames(2);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_FALSE(t->IsRunning());

    // Conditions are never cleared: a new run passes every condition without waiting.
    fired.clear();
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimelineTest, ZeroTimeScaleHoldsWaitsAndReactivationRestarts) {
    using T = TimeLineNodeType;
    SequenceTimeline* t = Make({Node(T::Action), Node(T::WaitForSecond, 1), Node(T::Action)});
    t->gameObject()->SetActive(true);
    Time::setTimeScale(0);
    RunFor(2);
    EXPECT_EQ(fired.size(), 1u);
    Time::setTimeScale(1);
    RunFor(0.5);
    // Activating again stops the old run and starts from the first node.
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    EXPECT_EQ(fired.size(), 2u);
    RunFor(0.7);
    EXPECT_EQ(fired.size(), 2u);
    RunFor(0.4);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimelineTest, UnknownNodeTypeStopsTheRunWithItsError) {
    using T = TimeLineNodeType;
    SequenceTimeline* t = Make({Node(T::Action), Node(static_cast<T>(7)), Node(T::Action)});
    t->gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Time line node type not exist"));
    EXPECT_FALSE(t->IsRunning());
}

}  // namespace
