#pragma once
#include "engine/core/Component.h"

namespace Tavo {

// Maps a normalised spring value onto its object: t = 0 at the minimum, 1 at the maximum,
// outside [0, 1] while the spring overshoots.
class ISpring : public engine::Component {
    ENGINE_COMPONENT(ISpring)
public:
    virtual void OnValueChangeApply(float t) = 0;
};

// An applier between two values of T.
template <class T>
class GenericSpring : public ISpring {
public:
    T minPos{};
    T maxPos{};

protected:
    // Not clamped: overshoot carries past the ends.
    T Evaluate(float t) const { return minPos + (maxPos - minPos) * t; }
};

}  // namespace Tavo
