/*
 * Blends a transform's rotation towards a target's heading and writes it back, so repeated calls
 * start from the last result and ease into the turn.
 */
#include "framework/Helpers/LookAtUtils.h"

#include <algorithm>

#include "engine/core/Time.h"

void LookAtUtils::UpdateLookAt(engine::Transform* subject, const engine::Transform* target, float turnSpeed) {
    engine::Vector3 dir = target->position() - subject->position();
    dir.y = 0;
    // Normalising a near-zero vector would give an unusable direction.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    engine::Quaternion look = glm::quatLookAtLH(dir, engine::Vector3(0, 1, 0));
    engine::Quaternion from = subject->rotation();
    // A 0.02 second frame at turnSpeed 5 gives t = 0.1.
    float t = std::clamp(engine::Time::deltaTime() * turnSpeed, 0.0f, 1.0f);
    // Linear blend along the shorter arc, then normalised.
    if (glm::dot(from, look) < 0) look = -look;
    subject->setRotation(glm::normalize(from * (1 - t) + look * t));
}
