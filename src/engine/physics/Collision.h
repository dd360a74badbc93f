#pragma once
// What a contact callback receives: the other side of a new touch and where it touches.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};   // world position on the other collider's surface
    Vector3 normal{0, 0, 0};  // unit, from the other collider toward this one
    float separation = 0;     // metres; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Passed to OnCollisionEnter; every pointer is the other side's.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the other collider moves with, if any
    GameObject* gameObject = nullptr;
    // Velocity of the other side minus this side's, just before the step that made the touch (m/s).
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
