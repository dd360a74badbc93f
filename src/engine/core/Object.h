#pragma once
// Base of every engine object, and the weak handle that outlives it.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct RefBlock {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Process-unique, never reused.
    int GetInstanceID() const { return instanceId_; }
    // False once destruction has been requested (end of frame) or done.
    bool IsAlive() const { return !destroyRequested_; }

    // True once destruction has run (callbacks done); the memory goes at the end of the frame.
    bool destroyed() const { return dead_; }

    const std::shared_ptr<detail::RefBlock>& RefBlockPtr();

protected:
    friend class World;
    void ClearRefs();
    bool destroyRequested_ = false;
    bool dead_ = false;  // destruction done; memory freed soon after

private:
    int instanceId_;
    std::shared_ptr<detail::RefBlock> refBlock_;
};

// A weak handle: tests false once its target is destroyed. Keep these, never raw pointers,
// across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) block_ = static_cast<Object*>(target)->RefBlockPtr();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { block_.reset(); }

private:
    std::shared_ptr<detail::RefBlock> block_;
};

}  // namespace engine
