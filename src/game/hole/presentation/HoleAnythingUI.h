#pragma once
// A UI swallow effect: the items fly one after another into a hole point and vanish, and
// can be brought back out to where they were.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class HoleAnythingUI : public engine::Component {
    ENGINE_COMPONENT(HoleAnythingUI)
public:
    static constexpr float moveDuration = 1;  // seconds per item
    static constexpr float interval = 0.1f;   // seconds between two items' starts

    std::vector<engine::Ref<engine::RectTransform>> items;
    engine::Ref<engine::Transform> holePoint;

    // Starts IE_Hole / IE_HoleOut; either one cancels the other's remaining moves.
    void Hole();
    void HoleOut();

    engine::Routine IE_Hole();
    engine::Routine IE_HoleOut();

    // World positions of the items when this was created.
    const std::vector<engine::Vector3>& StartPositions() const { return startPositions_; }

    static void Reflect(engine::TypeBuilder<HoleAnythingUI>& t);

    void Awake() override;

private:
    void Restart(engine::Routine routine);
    std::vector<engine::Vector3> startPositions_;
    engine::Coroutine running_;
};
