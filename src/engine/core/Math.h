/*
 * Gives the glm types engine names and adds an RGBA colour, scalar helpers and angle conversion.
 * The helpers keep no state of their own; SmoothDamp alone carries something between calls, in the
 * velocity its caller owns.
 */
#pragma once
// Vector and colour types shared by the engine and the game.
#define GLM_FORCE_CXX17
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        // Clamping t keeps the result between the two colours: t = 1.5 gives b, not a colour
        // beyond it.
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    bool operator==(const Color&) const = default;
};

namespace Mathf {
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the gap between 1 and the next float, so adding it to ordinary
// values changes nothing.
constexpr float Epsilon = 1.17549435e-38f;
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. With a = 10 and b = 20, 15 gives 0.5 and 25 is
// clamped to 1.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude: 1000 and 1000.0005 match, as 0.0005 is
    // below 0.001. The Epsilon * 8 floor lets 0 match 0 under the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returning target itself makes the last step land exactly: from 0 towards 5 by 2 gives 2, 4,
    // 5.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Critically damped approach to target taking about smoothTime seconds; velocity is the
// caller's state between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of e^-x for x >= 0: at x = 1 it gives about 0.3683 against 0.3679.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (output > target)) {
        // The two tests agree when a rise ended above the target or a fall ended at or below it.
        // Velocity then comes out as 0, so the next call starts from rest.
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}
}  // namespace Mathf

// Unity-style Euler angles in degrees: rotation applied Z, then X, then Y.
inline Quaternion EulerToQuaternion(const Vector3& deg) {
    Vector3 r = glm::radians(deg);
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    // Quaternion products act on a vector from right to left, so qz stands last to be applied
    // first; another order gives another rotation.
    return qy * qx * qz;
}
Vector3 QuaternionToEuler(const Quaternion& q);

inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

}  // namespace engine
