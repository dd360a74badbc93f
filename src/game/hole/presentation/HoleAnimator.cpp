#include "game/hole/presentation/HoleAnimator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_TYPE(HoleAnimator)

void HoleAnimator::Reflect(engine::TypeBuilder<HoleAnimator>& t) {
    t.Field("model", &HoleAnimator::model)
        .Field("standEuler", &HoleAnimator::standEuler)
        .Field("fallEuler", &HoleAnimator::fallEuler)
        .Field("falling", &HoleAnimator::falling)
        .Field("parmeter", &HoleAnimator::parmeter);
}

void HoleAnimator::Start() {
    if (!model) model = transform();
    ApplyPose();
}

void HoleAnimator::Update() {
    falling = transform()->position().y < fallHeight;
    const float step = animationSpeed * engine::Time::deltaTime();
    const float goal = falling ? 1.0f : 0.0f;
    const float before = parmeter;
    parmeter = parmeter < goal ? std::min(goal, parmeter + step) : std::max(goal, parmeter - step);
    // A resting model keeps its transform untouched (no per-frame dirtying for a crowd).
    if (parmeter != before) ApplyPose();
}

void HoleAnimator::ApplyPose() {
    engine::Transform* m = model.get();
    if (!m) return;
    const engine::Quaternion stand = engine::EulerToQuaternion(standEuler);
    const engine::Quaternion fall = engine::EulerToQuaternion(fallEuler);
    m->setLocalRotation(glm::slerp(stand, fall, std::clamp(parmeter, 0.0f, 1.0f)));
}
