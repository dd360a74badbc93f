#pragma once
// Components: the behaviour attached to game objects, with the engine's lifecycle:
//   Awake      when the object is first active in the hierarchy (once)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before its first Update (or FixedUpdate)
//   Update / LateUpdate / FixedUpdate   while active and enabled
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  when destroyed (end of frame), if it was ever awoken
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

namespace detail {
// kTriggerCallbacks: OnTriggerEnter or OnTriggerExit is overridden (physics skips trigger pairs
// that no component of either object would hear).
enum CallbackBits : uint32_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kTriggerCallbacks = 8 };
}

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // Cached at attach: hot paths reach the transform without going through the object.
    Transform* transform() const { return transform_; }
    World* world() const { return world_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Active in the hierarchy and enabled: receiving updates.
    bool isActiveAndEnabled() const { return live_; }

    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Runs the routine at once until its first wait. Returns a handle for StopCoroutine.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

    // Reflection name of the concrete class (set by ENGINE_COMPONENT).
    virtual const char* TypeName() const { return "Component"; }
    virtual uint32_t CallbackMask() const { return 0; }

    // Lifecycle, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // Sent to every component when the object's transform parent changes.
    virtual void OnTransformParentChanged() {}
    // Application events, sent to every active component: going to/from the background
    // (window minimised/restored), focus lost/gained, and quitting.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    int routineCount_ = 0;
};

namespace detail {
template <class Fn, class Base>
constexpr bool Overrides() {
    return !std::is_same_v<Fn, Base>;
}
}  // namespace detail

}  // namespace engine

// Declares a component class: its reflection name and which per-frame and trigger callbacks it
// overrides (only those are put on the world's update lists). A subclass that overrides one
// declares itself too.
#define ENGINE_COMPONENT(T)                                                                              \
public:                                                                                                  \
    static constexpr const char* StaticTypeName() { return #T; }                                       \
    const char* TypeName() const override { return #T; }                                                \
    uint32_t CallbackMask() const override {                                                            \
        using C = ::engine::Component;                                                                   \
        uint32_t m = 0;                                                                                  \
        if (!std::is_same_v<decltype(&T::Update), void (C::*)()>) m |= ::engine::detail::kUpdate;        \
        if (!std::is_same_v<decltype(&T::LateUpdate), void (C::*)()>) m |= ::engine::detail::kLateUpdate; \
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (C::*)()>) m |= ::engine::detail::kFixedUpdate; \
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (C::*)(::engine::Collider*)> ||              \
            !std::is_same_v<decltype(&T::OnTriggerExit), void (C::*)(::engine::Collider*)>)                \
            m |= ::engine::detail::kTriggerCallbacks;                                                    \
        return m;                                                                                        \
    }                                                                                                    \
                                                                                                         \
private:
