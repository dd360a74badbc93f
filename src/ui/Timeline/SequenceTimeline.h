#pragma once
// A small scripted sequence: nodes that wait, fire a bound action or wait for a named
// condition, run in order each time the object becomes active. Buttons and animation events
// release the waiting nodes through TrySetCondition.
#include <string>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

ENGINE_ENUM(TimeLineNodeType, WaitForSecond = 0, Action = 1, WaitCondition = 2)

struct TimelineNode {
    TimeLineNodeType nodeType = TimeLineNodeType::WaitForSecond;
    std::string conditionID;
    float duration = 0;  // seconds of game time, for WaitForSecond
    engine::BoundEvent action;
    bool condition = false;  // set at run time; never cleared

    bool isWaitForSecond() const { return nodeType == TimeLineNodeType::WaitForSecond; }
    bool isAction() const { return nodeType == TimeLineNodeType::Action; }
    bool isCondition() const { return nodeType == TimeLineNodeType::WaitCondition; }

    static void Reflect(engine::TypeBuilder<TimelineNode>& t) {
        t.Field("nodeType", &TimelineNode::nodeType)
            .Field("conditionID", &TimelineNode::conditionID)
            .Field("duration", &TimelineNode::duration)
            .Field("action", &TimelineNode::action);
    }
};

class SequenceTimeline : public engine::Component {
    ENGINE_COMPONENT(SequenceTimeline)
public:
    std::vector<TimelineNode> nodes;

    // Releases every WaitCondition node with this id (exact match), reached or not.
    void TrySetCondition(std::string conditionID);
    void StopTimeline();
    bool IsRunning() const { return running_.Running(); }

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<SequenceTimeline>& t);

private:
    engine::Routine Run();
    engine::Coroutine running_;
};
