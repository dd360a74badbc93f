#pragma once
// A multicast callback with zero to four arguments: BaseEvent<>, BaseEvent<int>, ...
// Handler identity: AddListener(callable) returns a ListenerToken to remove it by, while a
// free function or an (object, member function) pair is also its own identity and can be
// removed by passing it again; removal takes the last occurrence.
// Dispatch calls the handlers registered when it starts, in the order added; handlers added
// or removed meanwhile take effect from the next Dispatch.
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/Events/IBaseEvent.h"

namespace Merrox::Framework {

// Names one AddListener call; 0 is never handed out.
using ListenerToken = uint64_t;

template <class... Args>
class BaseEvent : public IBaseEvent {
    static_assert(sizeof...(Args) <= 4, "BaseEvent takes at most four arguments");

public:
    using Callback = std::function<void(Args...)>;

    // Any callable, lambdas included; removed by the returned token.
    template <class F>
    requires std::is_invocable_v<F&, Args...> ListenerToken AddListener(F&& handler) {
        return Add(Callback(std::forward<F>(handler)), Identity{});
    }
    ListenerToken AddListener(void (*handler)(Args...)) { return Add(handler, IdentityOf(handler)); }
    template <class C>
    ListenerToken AddListener(C* object, void (C::*method)(Args...)) {
        return Add([object, method](Args... a) { (object->*method)(a...); }, IdentityOf(object, method));
    }

    void RemoveListener(ListenerToken token) {
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].token == token) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void RemoveListener(void (*handler)(Args...)) { RemoveLast(IdentityOf(handler)); }
    template <class C>
    void RemoveListener(C* object, void (C::*method)(Args...)) {
        RemoveLast(IdentityOf(object, method));
    }

    void Dispatch(Args... args) {
        if (entries_.empty()) return;
        std::vector<Callback> snapshot;
        snapshot.reserve(entries_.size());
        for (auto& e : entries_) snapshot.push_back(e.callback);
        for (auto& cb : snapshot) cb(args...);
    }

    int ListenerCount() const { return static_cast<int>(entries_.size()); }
    void RemoveAllListeners() { entries_.clear(); }

private:
    // Who a handler is, for removal by the handler itself.
    struct Identity {
        const void* object = nullptr;
        const std::type_info* type = nullptr;
        unsigned char fn[2 * sizeof(void*)] = {};
        bool operator==(const Identity& o) const {
            return object == o.object && type && o.type && *type == *o.type &&
                   std::memcmp(fn, o.fn, sizeof fn) == 0;
        }
    };
    template <class F>
    static Identity Bytes(const void* object, const F& f) {
        static_assert(sizeof(F) <= sizeof(Identity::fn), "handler pointer too large for an identity");
        Identity id;
        id.object = object;
        id.type = &typeid(F);
        std::memcpy(id.fn, &f, sizeof(F));
        return id;
    }
    static Identity IdentityOf(void (*handler)(Args...)) { return Bytes(nullptr, handler); }
    template <class C>
    static Identity IdentityOf(C* object, void (C::*method)(Args...)) {
        return Bytes(object, method);
    }

    struct Entry {
        Callback callback;
        Identity identity;
        ListenerToken token;
    };
    ListenerToken Add(Callback cb, Identity id) {
        ListenerToken t = ++nextToken_;
        entries_.push_back(Entry{std::move(cb), id, t});
        return t;
    }
    void RemoveLast(const Identity& id) {
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].identity == id) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    std::vector<Entry> entries_;
    ListenerToken nextToken_ = 0;
};

}  // namespace Merrox::Framework
