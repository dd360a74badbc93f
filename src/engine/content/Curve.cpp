/*
 * Evaluates keyframed curves and colour ramps, and converts both to and from JSON. Both types sort
 * their keys by time whenever keys are set or added, and both Evaluate methods rely on that order
 * to find the keys around a time. The Read codecs gather keys into local lists and assign the
 * target once these are complete. Short curve keys get their tangents there, so Evaluate sees
 * ordinary keyframes however the curve was written.
 */
#include "engine/content/Curve.h"

#include "engine/content/JsonText.h"
#include <algorithm>
#include <cmath>

namespace engine {

// ============================================================================ AnimationCurve
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero, so the slope falls back to 0. From (0, 0) to (2, 6) the
    // slope is 3, and a Hermite segment with that slope at both ends is a straight line.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // With zero tangents the segment reduces to 3s^2 - 2s^3 between the two values: a quarter of
    // the way from 0 to 1 it gives 0.15625.
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::Sort() {
    // Stable, because the order of keys that share a time matters. With two inner keys at time 1,
    // Evaluate approaches the value of the first from the left and takes the value of the second
    // from time 1 on, which makes a jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& key) {
    keys_.push_back(key);
    Sort();
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Besides clamping, these two tests ensure that a time strictly between the ends has a key on
    // each side, so the iterators below can be dereferenced.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // Must come before the Hermite sum: at s = 0 an infinite tangent would be multiplied by a zero
    // weight and give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so each is scaled by dt. For
    // keys (0, 0) and (2, 6) with slope 3, time 1 gives s = 0.5 and 0 + 0.125*2*3 + 0.5*6 -
    // 0.125*2*3 = 3.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// ============================================================================ Gradient
Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // Stable for the sake of a hard edge: of two inner keys at 0.5, the first applies up to and
    // including 0.5 and the second starts the blend just after it.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Index of the first key at or after t (clamped to the last), and the blend factor from the
// key before it.
template <class K>
std::pair<size_t, float> Locate(const std::vector<K>& keys, float t) {
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    // A factor of 1 means "take this key alone". Callers must pass a non-empty list, since index 0
    // is returned for an empty one too. Between keys at 0 and 0.5, a t of 0.125 gives index 1 and
    // factor 0.25.
    if (i == 0) return {0, 1.0f};
    if (i == keys.size()) return {keys.size() - 1, 1.0f};
    float span = keys[i].time - keys[i - 1].time;
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1.0f};
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    // White is also the result for an empty list: without colour keys the colour stays white,
    // without alpha keys alpha stays 1.
    Color out = Color::White();
    if (!colorKeys_.empty()) {
        auto [i, f] = Locate(colorKeys_, time);
        const Color& b = colorKeys_[i].color;
        // The test for index 0 also protects the read of key i - 1 in the other branch.
        if (mode == GradientMode::Fixed || i == 0 || f >= 1.0f) {
            out = Color(b.r, b.g, b.b, 1);
        } else {
            const Color& a = colorKeys_[i - 1].color;
            out = Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1);
        }
    }
    if (!alphaKeys_.empty()) {
        auto [i, f] = Locate(alphaKeys_, time);
        float b = alphaKeys_[i].alpha;
        if (mode == GradientMode::Fixed || i == 0 || f >= 1.0f)
            out.a = b;
        else
            out.a = alphaKeys_[i - 1].alpha + (b - alphaKeys_[i - 1].alpha) * f;
    }
    return out;
}

// ============================================================================ codecs
namespace {
float ReadNumber(const Json& j, const char* what, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number for ") + what + ", got " + Excerpt(j));
    return j.get<float>();
}
}  // namespace

// Works in two passes. Keys are read and sorted first and short keys get their tangents
// afterwards, because slopes depend on neighbours in time, not in file order.
void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& c, ReadContext& ctx) {
    const Json* keys = &j;
    bool nested = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys") {
                // Pushed before failing so that the reported path ends at the offending key.
                ctx.Push(it.key());
                ctx.Fail("unknown field \"" + it.key() + "\" of an animation curve; known fields: keys");
            }
        // An object without "keys" is accepted as an empty curve, which evaluates to 0 everywhere.
        if (!j.contains("keys")) {
            c = AnimationCurve();
            return;
        }
        keys = &j["keys"];
        nested = true;
        ctx.Push("keys");
    }
    if (!keys->is_array())
        ctx.Fail(
            "expected an animation curve: {\"keys\":[{\"time\":..,\"value\":..}]} or [[time, value], ...], "
            "got " +
            Excerpt(j));
    struct Read {
        Keyframe k;
        // Set for [time, value] keys only. An object key that leaves out its tangents keeps the
        // Keyframe default of 0 instead.
        bool autoTangents;
    };
    std::vector<Read> read;
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& e = (*keys)[i];
        ctx.PushIndex(i);
        Read r{{}, false};
        if (e.is_array()) {
            if (e.size() != 2 && e.size() != 4)
                ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                         Excerpt(e));
            r.k.time = ReadNumber(e[0], "time", ctx);
            r.k.value = ReadNumber(e[1], "value", ctx);
            if (e.size() == 4) {
                r.k.inTangent = ReadNumber(e[2], "inTangent", ctx);
                r.k.outTangent = ReadNumber(e[3], "outTangent", ctx);
            } else {
                r.autoTangents = true;
            }
        } else if (e.is_object()) {
            for (auto it = e.begin(); it != e.end(); ++it) {
                ctx.Push(it.key());
                const std::string& k = it.key();
                if (k == "time")
                    r.k.time = ReadNumber(it.value(), "time", ctx);
                else if (k == "value")
                    r.k.value = ReadNumber(it.value(), "value", ctx);
                else if (k == "inTangent")
                    r.k.inTangent = ReadNumber(it.value(), "inTangent", ctx);
                else if (k == "outTangent")
                    r.k.outTangent = ReadNumber(it.value(), "outTangent", ctx);
                else
                    ctx.Fail("unknown field \"" + k +
                             "\" of a key; known fields: time, value, inTangent, outTangent");
                ctx.Pop();
            }
        } else {
            ctx.Fail("expected a key object or [time, value], got " + Excerpt(e));
        }
        ctx.Pop();
        read.push_back(r);
    }
    if (nested) ctx.Pop();
    // Uses the same stable order as AnimationCurve::Sort, so the constructor's own sort moves
    // nothing after the tangents are computed.
    std::stable_sort(read.begin(), read.end(),
                     [](const Read& a, const Read& b) { return a.k.time < b.k.time; });
    auto slope = [&](size_t a, size_t b) {
        float dt = read[b].k.time - read[a].k.time;
        return dt != 0 ? (read[b].k.value - read[a].k.value) / dt : 0.0f;
    };
    std::vector<Keyframe> out;
    for (size_t i = 0; i < read.size(); ++i) {
        Keyframe k = read[i].k;
        // A lone key has no neighbour to take a slope from and keeps tangents of 0.
        if (read[i].autoTangents && read.size() > 1) {
            // An end key has one neighbouring segment and uses its slope on both sides. For
            // [[0,0],[1,2],[3,2]] the first key gets 2 and 2, the middle one 2 and 0, the last one
            // 0 and 0.
            float before = i > 0 ? slope(i - 1, i) : slope(i, i + 1);
            float after = i + 1 < read.size() ? slope(i, i + 1) : slope(i - 1, i);
            k.inTangent = before;
            k.outTangent = after;
        }
        out.push_back(k);
    }
    c = AnimationCurve(std::move(out));
}

// Writes the object form with both tangents, so slopes worked out for short keys come out as
// explicit numbers.
Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& c) {
    Json keys = Json::array();
    for (auto& k : c.keys())
        keys.push_back(
            {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    return Json{{"keys", keys}};
}

void FieldCodec<Gradient>::Read(const Json& j, Gradient& g, ReadContext& ctx) {
    if (!j.is_object())
        ctx.Fail(
            "expected a gradient {\"colorKeys\":[{\"color\":\"#RRGGBB\",\"time\":0}], "
            "\"alphaKeys\":[{\"alpha\":1,\"time\":0}]}, got " +
            Excerpt(j));
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    // These tell a missing list from an empty one: a missing list takes the default gradient's
    // keys, an empty one stays empty.
    bool hasColors = false, hasAlphas = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        ctx.Push(key);
        if (key == "mode") {
            ReadValue(v, mode, ctx);
        } else if (key == "colorKeys" || key == "alphaKeys") {
            if (!v.is_array()) ctx.Fail("expected an array of keys, got " + Excerpt(v));
            // One loop serves both lists. Each element gets a colour key and an alpha key, but
            // only the one that matches the list is filled and stored.
            bool color = key == "colorKeys";
            (color ? hasColors : hasAlphas) = true;
            for (size_t i = 0; i < v.size(); ++i) {
                ctx.PushIndex(i);
                const Json& e = v[i];
                if (!e.is_object()) ctx.Fail("expected a key object, got " + Excerpt(e));
                GradientColorKey ck;
                GradientAlphaKey ak;
                for (auto f = e.begin(); f != e.end(); ++f) {
                    ctx.Push(f.key());
                    if (f.key() == "time") {
                        (color ? ck.time : ak.time) = ReadNumber(f.value(), "time", ctx);
                    } else if (color && f.key() == "color") {
                        ReadValue(f.value(), ck.color, ctx);
                    } else if (!color && f.key() == "alpha") {
                        ak.alpha = ReadNumber(f.value(), "alpha", ctx);
                    } else {
                        ctx.Fail("unknown field \"" + f.key() + "\" of a " +
                                 (color ? "colour key; known fields: color, time"
                                        : "alpha key; known fields: alpha, time"));
                    }
                    ctx.Pop();
                }
                if (color)
                    colors.push_back(ck);
                else
                    alphas.push_back(ak);
                ctx.Pop();
            }
        } else {
            ctx.Fail("unknown field \"" + key + "\" of a gradient; known fields: colorKeys, alphaKeys, mode");
        }
        ctx.Pop();
    }
    Gradient def;
    g = Gradient(hasColors ? colors : def.colorKeys(), hasAlphas ? alphas : def.alphaKeys(), mode);
}

Json FieldCodec<Gradient>::Write(const Gradient& g) {
    Json colors = Json::array(), alphas = Json::array();
    for (auto& k : g.colorKeys()) colors.push_back({{"color", WriteValue(k.color)}, {"time", k.time}});
    for (auto& k : g.alphaKeys()) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
    return Json{{"colorKeys", colors}, {"alphaKeys", alphas}, {"mode", EnumName(g.mode)}};
}

}  // namespace engine
