#pragma once
// A plain spring value for code that drives its own objects:
//   auto s = Spring::Build(0, 1).SetFrequency(12).SetDamping(0.3f);
//   s.SetTarget(1); ... s.OnUpdate(Time::deltaTime()); use s.Pos();
// The range given to Build is kept for the owner; the step never clamps to it.
#include "framework/Springs/SpringUtils.h"

namespace Tavo::Spring {

class Spring {
public:
    static Spring Build(float minValue, float maxValue);

    Spring& SetPosition(float pos);
    Spring& SetFrequency(float frequency);  // radians per second
    Spring& SetDamping(float damping);      // damping ratio
    void SetTarget(float target) { _target = target; }
    // Adds to the velocity.
    void Pulse(float force) { _vel += force; }
    // One exact step of deltaTime seconds towards the target.
    void OnUpdate(float deltaTime);

    float Pos() const { return _pos; }
    float Velocity() const { return _vel; }
    float Target() const { return _target; }
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }

private:
    float _target = 0;
    float _minValue = 0;
    float _maxValue = 0;
    float _pos = 0;
    float _vel = 0;
    tDampedSpringMotionParams _td;
    float _frequency = 12;
    float _damping = 0.3f;
};

}  // namespace Tavo::Spring
