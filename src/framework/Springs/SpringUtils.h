#pragma once
// An exact, frame-rate independent step of a damped harmonic oscillator: four coefficients
// for (time step, angular frequency, damping ratio) advance position and velocity relative to
// the equilibrium. Single precision throughout.

namespace Tavo {

// Reused every frame; rewritten by CalcDampedSpringMotionParams.
struct tDampedSpringMotionParams {
    float m_posPosCoef = 0;
    float m_posVelCoef = 0;
    float m_velPosCoef = 0;
    float m_velVelCoef = 0;
    void Reset() { m_posPosCoef = m_posVelCoef = m_velPosCoef = m_velVelCoef = 0; }
};

class SpringUtils {
public:
    // angularFrequency in radians per second and dampingRatio are clamped to 0 or more:
    // below 1 oscillates, 1 (within 0.0001) is critical, above 1 creeps back.
    static void CalcDampedSpringMotionParams(tDampedSpringMotionParams& params, float deltaTime,
                                             float angularFrequency, float dampingRatio);
    static void UpdateDampedSpringMotion(float& pos, float& vel, float equilibriumPos,
                                         const tDampedSpringMotionParams& params);
};

}  // namespace Tavo
