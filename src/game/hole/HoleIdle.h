#pragma once
// The hole stands still: before the round and after it.
#include "engine/content/Reflection.h"
#include "framework/StateMachine/TavoState.h"
#include "game/hole/HoleState.h"

class Hole;

class HoleIdle : public Tavo::StateMachine::TavoState<HoleState, Hole> {
    ENGINE_COMPONENT(HoleIdle)
public:
    HoleState KEY() const override { return HoleState::Idle; }
};
