#pragma once
// Authored curves and colour ramps, readable as config fields.
//
// AnimationCurve JSON: {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":0}, ...]}
// or the short form [[t, v], ...]. Keys may also be [t, v, inTangent, outTangent]. Short
// keys [t, v] get the slopes of their neighbouring segments, so a short-form curve is the
// polyline through its points.
// Gradient JSON: {"colorKeys":[{"color":"#RRGGBB","time":0}], "alphaKeys":[{"alpha":1,"time":0}],
// "mode":"Blend"|"Fixed"} (every key optional; a gradient without keys is opaque white).
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per second) arriving at and leaving the key; an infinite slope makes
    // the segment hold its start value (a step).
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Flat tangents at both ends: a smooth step.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Cubic Hermite between the surrounding keys; before the first key the first value,
    // after the last key the last value; 0 without keys.
    float Evaluate(float time) const;

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

struct GradientColorKey {
    Color color = Color::White();  // alpha ignored: alpha comes from the alpha keys
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

ENGINE_ENUM(GradientMode, Blend = 0, Fixed = 1)

class Gradient {
public:
    // Opaque white at both ends.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Colour from the colour keys, alpha from the alpha keys, each clamped to its first and
    // last key. Blend interpolates linearly; Fixed takes the first key at or after `time`.
    Color Evaluate(float time) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& c, ReadContext& ctx);
    static Json Write(const AnimationCurve& c);
};

template <>
struct FieldCodec<Gradient> {
    static void Read(const Json& j, Gradient& g, ReadContext& ctx);
    static Json Write(const Gradient& g);
};

}  // namespace engine
