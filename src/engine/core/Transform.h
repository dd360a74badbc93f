#pragma once
// Position, rotation and scale of an object, relative to its parent, with the hierarchy.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A system's mark on a transform (the physics has one per transform it follows): the first
// change after the system last looked puts the mark on the system's list, so it visits what
// changed instead of everything it follows.
struct TransformWatch {
    enum Change : uint8_t { kMoved = 1, kLayer = 2, kTriggerListener = 4 };
    std::vector<TransformWatch*>* changed = nullptr;
    uint8_t changes = 0;  // since the system last looked; 0: not on the list
    void Note(Change c) {
        if (!changes) changed->push_back(this);
        changes |= c;
    }
};

class Transform : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() = default;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(EulerToQuaternion(deg)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void setEulerAngles(const Vector3& deg) { setRotation(EulerToQuaternion(deg)); }
    // World scale, ignoring rotation skew.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    void Translate(const Vector3& d) { setPosition(position() + d); }
    void Rotate(const Vector3& eulerDeg) { setLocalRotation(localRotation_ * EulerToQuaternion(eulerDeg)); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a '/'-separated path of names.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    // Bumped on every change of this transform or an ancestor; lets physics and rendering
    // notice moves cheaply.
    uint64_t version() const { return version_; }
    // Its one watch (see TransformWatch) hears of every version change, of the object's layer
    // changes and of components attached that hear triggers.
    TransformWatch* watch() const { return watch_; }
    void setWatch(TransformWatch* w) { watch_ = w; }
    // Starts loading what a pose write or a dirty walk touches, ahead of a batch of them.
    void Prefetch() const {
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&children_);
    }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    // What a pose write and a dirty walk touch comes first, close together: a crowd's
    // transforms are scattered, so every cache line here is a miss.
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    TransformWatch* watch_ = nullptr;
    std::vector<Transform*> children_;
    Transform* parent_ = nullptr;
    mutable Matrix4x4 world_{1.0f};
};

}  // namespace engine
