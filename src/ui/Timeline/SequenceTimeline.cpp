/*
 * Steps through the node list in one coroutine, which OnEnable starts from the first node. Waiting
 * nodes poll a flag that TrySetCondition sets, so a condition set before its node is reached still
 * counts.
 */
#include "ui/Timeline/SequenceTimeline.h"

#include "engine/core/Log.h"

void SequenceTimeline::Reflect(engine::TypeBuilder<SequenceTimeline>& t) {
    t.Field("nodes", &SequenceTimeline::nodes)
        .Method("TrySetCondition", &SequenceTimeline::TrySetCondition)
        .Method("StopTimeline", &SequenceTimeline::StopTimeline);
}

void SequenceTimeline::OnEnable() {
    // Ends a run still in progress, so that two never step through the nodes together.
    StopTimeline();
    running_ = StartCoroutine(Run());
}

void SequenceTimeline::StopTimeline() {
    if (running_.Running()) StopCoroutine(running_);
    running_ = {};
}

void SequenceTimeline::TrySetCondition(std::string conditionID) {
    for (TimelineNode& node : nodes)
        if (node.isCondition() && node.conditionID == conditionID) node.condition = true;
}

engine::Routine SequenceTimeline::Run() {
    for (size_t i = 0; i < nodes.size(); ++i) {
        switch (nodes[i].nodeType) {
            case TimeLineNodeType::WaitForSecond:
                co_await engine::Wait(nodes[i].duration);
                break;
            case TimeLineNodeType::Action:
                // Consecutive actions fire in the same frame.
                nodes[i].action.Invoke();
                break;
            case TimeLineNodeType::WaitCondition: {
                // Looks the node up by index on each poll: nodes is public and may be resized
                // during the wait, which could leave a kept reference dangling.
                auto released = [this, i] { return i < nodes.size() && nodes[i].condition; };
                co_await engine::WaitUntil(released);
                break;
            }
            default:
                engine::Debug::LogError("Time line node type not exist");
                co_return;
        }
    }
}

ENGINE_REGISTER_TYPE(SequenceTimeline)
