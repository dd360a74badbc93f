/*
 * Solves the damped spring equation in closed form for one time step. CalcDampedSpringMotionParams
 * chooses among three solutions by damping ratio and reduces the chosen one to four coefficients.
 * UpdateDampedSpringMotion then applies these as a linear map on the offset from equilibrium and
 * the velocity. The coefficients must come from the same time step as the update.
 */
#include "framework/Springs/SpringUtils.h"

#include <algorithm>
#include <cmath>

namespace Tavo {

void SpringUtils::CalcDampedSpringMotionParams(tDampedSpringMotionParams& p, float dt, float angularFrequency,
                                               float dampingRatio) {
    // Also the half-width of the critical band around z = 1, which keeps the divisions by zb and
    // alpha below away from zero.
    const float epsilon = 0.0001f;
    const float w = std::max(0.0f, angularFrequency);
    const float z = std::max(0.0f, dampingRatio);

    // No frequency: the spring holds still.
    if (w < epsilon) {
        // Identity map: an existing velocity is kept but does not move the position.
        p.m_posPosCoef = 1;
        p.m_posVelCoef = 0;
        p.m_velPosCoef = 0;
        p.m_velVelCoef = 1;
        return;
    }
    if (z > 1.0f + epsilon) {
        // Over-damped.
        const float za = -w * z;
        // Half the gap between the two real decay rates z1 and z2. With w = 1 and z = 1.25, zb is
        // 0.75 and the rates are -2 and -0.5; the slower one, z2, governs the long tail.
        const float zb = w * std::sqrt(z * z - 1.0f);
        const float z1 = za - zb;
        const float z2 = za + zb;
        const float e1 = std::exp(z1 * dt);
        const float e2 = std::exp(z2 * dt);
        const float invTwoZb = 1.0f / (2.0f * zb);
        const float e1OverTwoZb = e1 * invTwoZb;
        const float e2OverTwoZb = e2 * invTwoZb;
        const float z1e1OverTwoZb = z1 * e1OverTwoZb;
        const float z2e2OverTwoZb = z2 * e2OverTwoZb;
        p.m_posPosCoef = e1OverTwoZb * z2 - z2e2OverTwoZb + e2;
        p.m_posVelCoef = -e1OverTwoZb + e2OverTwoZb;
        p.m_velPosCoef = (z1e1OverTwoZb - z2e2OverTwoZb + e2) * z2;
        p.m_velVelCoef = -z1e1OverTwoZb + z2e2OverTwoZb;
    } else if (z < 1.0f - epsilon) {
        // Under-damped.
        const float omegaZeta = w * z;
        // The actual oscillation rate, lower than w: w = 12 and z = 0.3 give about 11.45 radians
        // per second, inside an envelope of exp(-3.6 * dt).
        const float alpha = w * std::sqrt(1.0f - z * z);
        const float expTerm = std::exp(-omegaZeta * dt);
        const float cosTerm = std::cos(alpha * dt);
        const float sinTerm = std::sin(alpha * dt);
        const float invAlpha = 1.0f / alpha;
        const float expSin = expTerm * sinTerm;
        const float expCos = expTerm * cosTerm;
        const float expOmegaZetaSinOverAlpha = expTerm * omegaZeta * sinTerm * invAlpha;
        p.m_posPosCoef = expCos + expOmegaZetaSinOverAlpha;
        p.m_posVelCoef = expSin * invAlpha;
        p.m_velPosCoef = -expSin * alpha - omegaZeta * expOmegaZetaSinOverAlpha;
        p.m_velVelCoef = expCos - expOmegaZetaSinOverAlpha;
    } else {
        // Critically damped.
        const float expTerm = std::exp(-w * dt);
        // Both decay rates coincide here, so the second solution is dt times the exponential.
        const float timeExp = dt * expTerm;
        const float timeExpFreq = timeExp * w;
        p.m_posPosCoef = timeExpFreq + expTerm;
        p.m_posVelCoef = timeExp;
        p.m_velPosCoef = -w * timeExpFreq;
        p.m_velVelCoef = -timeExpFreq + expTerm;
    }
}

void SpringUtils::UpdateDampedSpringMotion(float& pos, float& vel, float equilibriumPos,
                                           const tDampedSpringMotionParams& p) {
    // Both old values are saved because pos is overwritten before vel is computed from them.
    const float oldPos = pos - equilibriumPos;
    const float oldVel = vel;
    pos = oldPos * p.m_posPosCoef + oldVel * p.m_posVelCoef + equilibriumPos;
    vel = oldPos * p.m_velPosCoef + oldVel * p.m_velVelCoef;
}

}  // namespace Tavo
