#pragma once
// One state of a TavoStateMachine: a component on the machine's object or below it, keyed by
// the enumeration value it reports.
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/StateMachine/IState.h"

namespace Tavo::StateMachine {

// A state handed to a machine of another type.
class InvalidOwnerCast : public std::bad_cast {
public:
    explicit InvalidOwnerCast(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

template <class TKEY, class TOwner>
class TavoState : public engine::Component, public IState {
public:
    // The owning machine; set by the machine when it loads its states.
    engine::Ref<TOwner> Owner;

    virtual TKEY KEY() const = 0;
    virtual bool CanEnterState() const { return true; }
    virtual bool CanExitState() const { return true; }
    void OnEnter() override {}
    void OnExit() override {}
    void OnUpdate() override {}

    // Throws InvalidOwnerCast (a std::bad_cast) when `owner` is not a TOwner; null clears it.
    void SetOwner(engine::Component* owner) {
        if (!owner) {
            Owner.reset();
            return;
        }
        auto* typed = dynamic_cast<TOwner*>(owner);
        if (!typed)
            throw InvalidOwnerCast(std::string("Specified cast is not valid: the state on '") + name() +
                                   "' cannot be owned by a " + owner->TypeName() + " on '" + owner->name() +
                                   "'");
        Owner = engine::Ref<TOwner>(typed);
    }
};

}  // namespace Tavo::StateMachine
