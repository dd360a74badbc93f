/*
 * Declares the callback by which an event passes its sender and value to a listener.
 */
#pragma once
#include "engine/core/Object.h"

namespace Tavo::Events {

template <class T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(engine::Object* sender, T sendData) = 0;
};

}  // namespace Tavo::Events
