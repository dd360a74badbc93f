#pragma once
#include "engine/core/Component.h"

namespace Tavo::StateMachine {

// What a machine calls on its current state.
class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnUpdate() = 0;
};

}  // namespace Tavo::StateMachine
