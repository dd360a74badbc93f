/*
 * Maps linear progress to eased progress, without keeping any state. Evaluate clamps t to 0..1 and
 * picks a formula by Ease, leaving the bounce, elastic phase and flash shapes to the helpers above
 * it. Its parameter s has three roles: overshoot for the Back curves, amplitude for the Elastic
 * ones and number of swings for the Flash ones. Back and Elastic results can leave 0..1, so
 * callers must not assume a bounded value.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal curvature (7.5625 is 2.75 squared), each shifted to its own centre and
// raised to its own low point, and each reaching 1 at its ends. For t = 0.5 the second applies: t
// becomes about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic phase shift for an amplitude: below 1 the amplitude is raised to 1.
float ElasticShift(float& amplitude, float period) {
    if (amplitude < 1) {
        amplitude = 1;
        // A quarter period is what the formula below gives for amplitude 1, as asin(1) is a
        // quarter turn.
        return period / 4;
    }
    // The amplitude is at least 1 here, which keeps asin's argument in range. The shift makes the
    // sine term start at -1/amplitude, so the scaled wave meets the curve's end value.
    return period / kTwoPi * std::asin(1 / amplitude);
}

// Flashes: an odd number of linear half-swings 0->1->0->...->1, so the curve always ends at 1.
// `warp` bends the time first (in, out, in-out), which packs the swings to one side.
float Flash(float t, float flashes, float (*warp)(float)) {
    // Rounds to a whole number of at least 1, then makes it odd: 4 gives 5, and the default s of
    // 1.70158 gives 2, then 3.
    int swings = std::max(1, static_cast<int>(std::lround(flashes)));
    if (swings % 2 == 0) ++swings;
    float w = warp ? warp(t) : t;
    float x = w * static_cast<float>(swings);
    // At w = 1 the cap keeps k on the last swing with f = 1. With 3 swings and w = 0.6, x is 1.8,
    // so k = 1, f = 0.8 and the falling swing returns 0.2.
    int k = std::min(static_cast<int>(x), swings - 1);
    float f = x - static_cast<float>(k);
    return (k % 2 == 0) ? f : 1 - f;
}

// Slow at first, so the swings crowd towards the end; WarpOut crowds them towards the start.
float WarpIn(float t) { return t * t; }
float WarpOut(float t) { return -t * (t - 2); }
float WarpInOut(float t) { return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1; }

}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
    if (!(t > 0)) t = 0;  // also catches NaN
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // Over the second half u runs from -1 to 0, so the curve settles at 1. For t = 0.75, u
            // = -0.5 and the result is 0.9375.
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            // An even power loses u's sign, so it is subtracted here, where the cubic and quintic
            // add theirs.
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 2 * t - 2;
            return 1 - 0.5f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        // The power is about 0.001 at t = 0, not 0, so the end point is returned exactly.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        // The max keeps a rounding error from handing sqrt a negative number.
        case Ease::InCirc: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::InOutCirc: {
            float u = 2 * t;
            if (u < 1) return -0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) - 1);
            u -= 2;
            return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
        }
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            float p = period == 0 ? 0.3f : period;
            // A copy, because ElasticShift may raise the amplitude through its reference.
            float a = s;
            float shift = ElasticShift(a, p);
            float u = t - 1;
            return -(a * std::pow(2.0f, 10 * u) * std::sin((u - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            float p = period == 0 ? 0.3f : period;
            float a = s;
            float shift = ElasticShift(a, p);
            return a * std::pow(2.0f, -10 * t) * std::sin((t - shift) * kTwoPi / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            float p = period == 0 ? 0.3f * 1.5f : period;
            float a = s;
            float shift = ElasticShift(a, p);
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * (a * std::pow(2.0f, 10 * u) * std::sin((u - shift) * kTwoPi / p));
            return a * std::pow(2.0f, -10 * u) * std::sin((u - shift) * kTwoPi / p) * 0.5f + 1;
        }
        // Negative while t < s / (s + 1), about 0.63 for the default s: the value first pulls back
        // below the start.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which shrinks the overshoot too, so s is enlarged first.
            float k = s * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((k + 1) * u - k));
            u -= 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        // OutBounce mirrored in both time and value.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;
        case Ease::Flash: return Flash(t, s, nullptr);
        case Ease::InFlash: return Flash(t, s, WarpIn);
        case Ease::OutFlash: return Flash(t, s, WarpOut);
        case Ease::InOutFlash: return Flash(t, s, WarpInOut);
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace engine
