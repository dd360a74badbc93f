#pragma once
// A finite-state machine component keyed by an enumeration. It collects its states (components
// on its object and below, inactive ones included) when it is created, and ticks only the
// current state. Subclasses that override Awake or Update call the machine's first.
#include <map>
#include <stdexcept>
#include <string>

#include "engine/content/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/StateMachine/TavoState.h"

namespace Tavo::StateMachine {

template <class TKEY, class TOwner>
class TavoStateMachine : public engine::Component {
public:
    using State = TavoState<TKEY, TOwner>;

    void Awake() override { LoadStates(); }
    void Update() override { UpdateState(); }
    // Ticked even by subclasses that do not declare ENGINE_COMPONENT.
    uint32_t CallbackMask() const override { return engine::detail::kUpdate; }

    // Registers every state in hierarchy order and makes this machine their owner. A second
    // state with a key already taken throws and leaves the later states unregistered.
    void LoadStates() {
        for (State* s : GetComponentsInChildren<State>(true)) {
            TKEY key = s->KEY();
            if (stateDic.count(key))
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            engine::EnumName(key));
            stateDic.emplace(key, engine::Ref<State>(s));
            s->SetOwner(this);
        }
    }

    // Ticks the current state, if it still exists.
    void UpdateState() {
        if (State* s = currentState.get()) s->OnUpdate();
    }

    // Throws "State not found: <key>" for a key no state reported.
    void ChangeState(TKEY key) {
        auto it = stateDic.find(key);
        if (it == stateDic.end() || !it->second)
            throw std::runtime_error("State not found: " + engine::EnumName(key));
        ChangeState(it->second.get());
    }

    // Dropped silently when `state` is already current, refuses entry, or the current state
    // refuses exit.
    void ChangeState(State* state) {
        if (!state) throw std::invalid_argument("ChangeState needs a state, got none");
        if (state == currentState.get()) return;
        if (!state->CanEnterState()) return;
        if (State* cur = currentState.get(); cur && !cur->CanExitState()) return;
        ForceToState(state);
    }

    // Exit, log, enter, and only then make `state` current: during the new state's OnEnter
    // CurrentState still reports the previous key.
    void ForceToState(State* state) {
        if (!state) throw std::invalid_argument("ForceToState needs a state, got none");
        if (State* cur = currentState.get()) cur->OnExit();
        TKEY key = state->KEY();
        engine::Debug::Log(gameObject()->name + " change state: " + engine::EnumName(key));
        state->OnEnter();
        currentState = engine::Ref<State>(state);
        currentKey_ = key;
        hasState_ = true;
    }

    // The key of the state entered last (also after that state was destroyed). Throws before
    // any state has been entered.
    TKEY CurrentState() const {
        if (!hasState_)
            throw std::logic_error("CurrentState read before any state was entered on '" + name() + "'");
        return currentKey_;
    }
    bool HasCurrentState() const { return hasState_; }

protected:
    engine::Ref<State> currentState;
    std::map<TKEY, engine::Ref<State>> stateDic;

private:
    TKEY currentKey_{};
    bool hasState_ = false;
};

}  // namespace Tavo::StateMachine
