#pragma once
// An event field whose receivers are partly content and partly code.
//
// In content it is a list of bindings, each calling a reflected method (TypeBuilder::Method)
// on an object or component of the same prefab:
//   "onClick": [{"target": "Panel/Door:Door", "method": "Open", "argument": 2},
//               {"target": "Panel/Glow", "method": "SetActive", "argument": false}]
// "target" is a path relative to the prefab root; with ":Type" it names that component,
// without it the object itself (whose methods are "SetActive"). "argument" is optional: when
// it is absent, a method with a parameter receives the event's own value (for an event that
// carries one) or the parameter type's default.
//
// In code, listeners are added and removed at run time:
//   int id = onClick.AddListener([this] { Close(); });   onClick.RemoveListener(id);
//   onClick.AddListener(this, &Popup::Close);             onClick.RemoveListener(this, &Popup::Close);
// Invoke calls the bindings first (those whose target is still alive), then the listeners in
// the order they were added. A listener added during Invoke is first called by the next
// Invoke; one removed during Invoke is not called after its removal.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"

namespace engine {

namespace detail {
struct EventBinding {
    std::string target;
    std::string method;
    Json argument;  // as written; null when absent
    bool hasArgument = false;
    bool dynamic = false;  // passes the event's value
    Ref<Object> object;
    std::function<void*(Object*)> cast;
    std::function<void(void*)> call;
    std::function<void(void* obj, const Json& value, ReadContext& ctx)> invoke;
};
// Reads a list of bindings; `eventArgs` is how many values the event carries.
void ReadBindings(const Json& j, std::vector<EventBinding>& out, ReadContext& ctx, int eventArgs);
Json WriteBindings(const std::vector<EventBinding>& bindings);
void CallBinding(const EventBinding& b);
void CallBindingWith(const EventBinding& b, const Json& value);
}  // namespace detail

template <class... Args>
class BasicBoundEvent {
    static_assert(sizeof...(Args) <= 1, "an event carries at most one value");

public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Listener fn) {
        listeners_.push_back(Entry{++nextId_, nullptr, {}, std::make_shared<Listener>(std::move(fn))});
        return nextId_;
    }
    // A member function as listener; removed again with the same object and function.
    template <class C>
    ListenerId AddListener(C* object, void (C::*fn)(Args...)) {
        Entry e{++nextId_, object, KeyOf(fn),
                std::make_shared<Listener>([object, fn](Args... a) { (object->*fn)(a...); })};
        listeners_.push_back(std::move(e));
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        RemoveIf([&](const Entry& e) { return e.id == id; });
    }
    template <class C>
    void RemoveListener(C* object, void (C::*fn)(Args...)) {
        auto key = KeyOf(fn);
        RemoveIf([&](const Entry& e) { return e.owner == object && e.key == key; });
    }
    // Removes the run-time listeners; the bindings from content stay.
    void RemoveAllListeners() {
        RemoveIf([](const Entry&) { return true; });
    }

    void Invoke(Args... args) {
        for (size_t i = 0; i < bindings_.size(); ++i) {
            const auto& b = bindings_[i];
            if constexpr (sizeof...(Args) == 1) {
                if (b.dynamic) {
                    detail::CallBindingWith(b, WriteValue(args...));
                    continue;
                }
            }
            detail::CallBinding(b);
        }
        ++invoking_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Listener> fn = listeners_[i].fn;  // the vector may grow meanwhile
            if (fn) (*fn)(args...);
        }
        if (--invoking_ == 0 && dirty_) {
            std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
            dirty_ = false;
        }
    }

    int listenerCount() const {
        int n = 0;
        for (auto& e : listeners_) n += e.fn ? 1 : 0;
        return n;
    }
    int bindingCount() const { return static_cast<int>(bindings_.size()); }
    std::vector<detail::EventBinding>& bindings() { return bindings_; }
    const std::vector<detail::EventBinding>& bindings() const { return bindings_; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        ListenerId id;
        const void* owner;
        Key key;
        std::shared_ptr<Listener> fn;
    };
    template <class F>
    static Key KeyOf(F fn) {
        static_assert(sizeof(F) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &fn, sizeof(F));
        return k;
    }
    template <class Pred>
    void RemoveIf(Pred pred) {
        if (invoking_ > 0) {
            for (auto& e : listeners_)
                if (e.fn && pred(e)) {
                    e.fn.reset();
                    dirty_ = true;
                }
        } else {
            std::erase_if(listeners_, [&](const Entry& e) { return pred(e); });
        }
    }

    std::vector<detail::EventBinding> bindings_;
    std::vector<Entry> listeners_;
    int nextId_ = 0;
    int invoking_ = 0;
    bool dirty_ = false;
};

using BoundEvent = BasicBoundEvent<>;

template <class... Args>
struct FieldCodec<BasicBoundEvent<Args...>> {
    static void Read(const Json& j, BasicBoundEvent<Args...>& e, ReadContext& ctx) {
        detail::ReadBindings(j, e.bindings(), ctx, static_cast<int>(sizeof...(Args)));
    }
    static Json Write(const BasicBoundEvent<Args...>& e) { return detail::WriteBindings(e.bindings()); }
};

}  // namespace engine
