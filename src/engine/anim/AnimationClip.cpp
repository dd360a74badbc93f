/*
 * Reads keyframed clips from JSON and bakes them into evenly spaced sample tables. Keys are
 * checked and sorted on reading, and Evaluate interpolates between them. Bake merges inherited
 * clips with the set's own, numbers the part paths as channels shared by all its clips, and
 * samples every track. The accessors bake on first use and keep the result, so later edits to the
 * clips do not reach the tables.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/content/Resources.h"

ENGINE_REGISTER_TYPE(engine::AnimationSet)

namespace engine {

// ---------------------------------------------------------------------------- keys
void FieldCodec<AnimationKeys>::Read(const Json& j, AnimationKeys& k, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected keys [[time, x, y, z], ...], got " + j.dump().substr(0, 60));
    k.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        // Paired with Pop below, so that an error in between can name the key's index.
        ctx.PushIndex(i);
        if (!e.is_array() || e.size() != 4)
            ctx.Fail("expected a key [time, x, y, z], got " + e.dump().substr(0, 60));
        for (const Json& n : e)
            if (!n.is_number())
                ctx.Fail("expected numbers in a key [time, x, y, z], got " + e.dump().substr(0, 60));
        AnimationKeys::Key key;
        key.time = e[0].get<float>();
        key.value = Vector3(e[1].get<float>(), e[2].get<float>(), e[3].get<float>());
        if (key.time < 0) ctx.Fail("a key's time must be 0 or more, got " + e[0].dump());
        k.keys.push_back(key);
        ctx.Pop();
    }
    // Stable, so keys with equal times keep their written order. Two keys at 0.3 thus make a jump:
    // the curve runs up to the first and goes on from the second.
    std::stable_sort(k.keys.begin(), k.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Json FieldCodec<AnimationKeys>::Write(const AnimationKeys& k) {
    Json a = Json::array();
    for (auto& key : k.keys) a.push_back({key.time, key.value.x, key.value.y, key.value.z});
    return a;
}

Vector3 AnimationKeys::Evaluate(float t, float length, bool loop) const {
    const size_t n = keys.size();
    if (n == 0) return Vector3(0);
    if (n == 1 || t <= keys[0].time) return keys[0].value;
    if (t >= keys[n - 1].time) return keys[n - 1].value;
    // The search cannot run off the end, because t is below the last key's time here.
    size_t i = 0;
    while (keys[i + 1].time <= t) ++i;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // Two keys are not enough for a seam, since the neighbours on either side of it would be the
    // end keys themselves.
    const bool seam = loop && n > 2 && keys[0].time <= 0 && keys[n - 1].time >= length;
    // Catmull-Rom slopes (value per second); the ends are flat unless the loop runs through.
    auto slope = [&](size_t k) -> Vector3 {
        // Never divides by zero: slopes are taken only at the ends of a span with h above 0, and
        // the divisor includes that span.
        if (k > 0 && k + 1 < n)
            return (keys[k + 1].value - keys[k - 1].value) / (keys[k + 1].time - keys[k - 1].time);
        if (!seam) return Vector3(0);
        // Both ends get the same slope, so the loop has no kink. Keys at 0, 0.2, 0.6 and 0.8 with
        // values 0, 10, -10 and 0 give (10 - -10) / (0.2 + 0.2) = 50 per second.
        const float span = (keys[1].time - keys[0].time) + (keys[n - 1].time - keys[n - 2].time);
        return (keys[1].value - keys[n - 2].value) / span;
    };
    const float h = b.time - a.time;
    if (h <= 0) return b.value;
    const float s = (t - a.time) / h;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite blend. Slopes are per second while s runs from 0 to 1, hence the factor h.
    // Halfway, the values weigh 0.5 each and the slopes 0.125 and -0.125.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * h * slope(i) + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * h * slope(i + 1);
}

// ---------------------------------------------------------------------------- reflection
void AnimationTrack::Reflect(TypeBuilder<AnimationTrack>& t) {
    t.Field("parts", &AnimationTrack::parts)
        .Field("pivot", &AnimationTrack::pivot)
        .Field("position", &AnimationTrack::position)
        .Field("rotation", &AnimationTrack::rotation)
        .Field("scale", &AnimationTrack::scale);
}

void AnimationEvent::Reflect(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time)
        .Field("name", &AnimationEvent::name)
        .Field("value", &AnimationEvent::value);
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks)
        .Field("events", &AnimationClip::events);
}

void AnimationSet::Reflect(TypeBuilder<AnimationSet>& t) {
    t.Field("extends", &AnimationSet::extends)
        .Field("sampleRate", &AnimationSet::sampleRate)
        .Field("clips", &AnimationSet::clips);
}

// ---------------------------------------------------------------------------- baking
const std::vector<std::string>& AnimationSet::channels() const {
    if (!baked_) Bake();
    return channels_;
}

const std::vector<BakedClip>& AnimationSet::baked() const {
    if (!baked_) Bake();
    return bakedClips_;
}

const BakedClip* AnimationSet::Find(const std::string& clip) const {
    // The pointer leads into the kept table, which is not rebuilt, so it holds as long as the set
    // does.
    for (const BakedClip& c : baked())
        if (c.name == clip) return &c;
    return nullptr;
}

void AnimationSet::Bake() const {
    const std::string where = "Animations set " + name;
    // Written as a negated test so that NaN is refused too.
    if (!(sampleRate > 0) || sampleRate > 240)
        throw ContentError(where, "$.sampleRate", "expected 1 to 240 samples per second");

    // An inherited clip is replaced by one of the same name here.
    std::map<std::string, const AnimationClip*> all;
    // Declared outside the block because `all` points into the base's clips until sampling is
    // done.
    std::shared_ptr<AnimationSet> base;
    if (!extends.empty()) {
        base = Resources::Load<AnimationSet>(extends);
        if (!base) throw ContentError(where, "$.extends", "no animation set \"" + extends + "\"");
        if (base.get() == this) throw ContentError(where, "$.extends", "a set cannot extend itself");
        // Takes the base's own clips only; a set that the base extends in turn is not followed.
        for (auto& [n, c] : base->clips) all[n] = &c;
    }
    for (auto& [n, c] : clips) all[n] = &c;

    std::vector<std::string> channels;
    // Numbers paths in order of first appearance, and a path seen in an earlier clip gets its old
    // number back.
    auto channelOf = [&](const std::string& path) {
        auto it = std::find(channels.begin(), channels.end(), path);
        if (it != channels.end()) return static_cast<int>(it - channels.begin());
        channels.push_back(path);
        return static_cast<int>(channels.size()) - 1;
    };

    std::vector<BakedClip> out;
    for (auto& [clipName, clip] : all) {
        const std::string at = "$.clips." + clipName;
        if (!(clip->length > 0)) throw ContentError(where, at + ".length", "a clip's length must be above 0");
        BakedClip b;
        b.name = clipName;
        b.length = clip->length;
        b.loop = clip->loop;
        b.frames = std::max(2, static_cast<int>(std::ceil(clip->length * sampleRate)) + 1);
        // Refits the rate so that the last sample falls on the clip's end. At 30 per second, 0.75
        // s needs ceil(22.5) + 1 = 24 frames, and the rate becomes 23 / 0.75, about 30.7.
        b.rate = static_cast<float>(b.frames - 1) / clip->length;
        struct Part {
            const AnimationTrack* track;
        };
        std::vector<Part> parts;
        std::set<int> seen;
        for (size_t ti = 0; ti < clip->tracks.size(); ++ti) {
            const AnimationTrack& tr = clip->tracks[ti];
            if (tr.parts.empty())
                throw ContentError(where, at + ".tracks[" + std::to_string(ti) + "].parts",
                                   "a track needs parts");
            for (const std::string& p : tr.parts) {
                const int ch = channelOf(p);
                // Also catches a part listed twice in one track.
                if (!seen.insert(ch).second)
                    throw ContentError(where, at + ".tracks[" + std::to_string(ti) + "]",
                                       "part \"" + p + "\" is moved by two tracks of the clip");
                // channels, inPlace and parts grow together: one index k serves all three and is
                // the column in samples.
                b.channels.push_back(ch);
                b.inPlace.push_back(!tr.hasPivot());
                parts.push_back({&tr});
            }
        }
        b.samples.resize(static_cast<size_t>(b.frames) * parts.size());
        for (int f = 0; f < b.frames; ++f) {
            // Rounding in the division could land just past the end.
            const float t = std::min(clip->length, f / b.rate);
            for (size_t k = 0; k < parts.size(); ++k) {
                const AnimationTrack& tr = *parts[k].track;
                AnimationSample& s = b.samples[static_cast<size_t>(f) * parts.size() + k];
                s.rot = EulerToQuaternion(tr.rotation.Evaluate(t, clip->length, clip->loop));
                const Vector3 off = tr.position.Evaluate(t, clip->length, clip->loop);
                // Turning about a pivot p is rot * x + (p - rot * p). For p = (1, 0, 0) and a turn
                // that takes it to (0, 1, 0), move is (1, -1, 0), which puts the pivot back where
                // it was.
                s.move = tr.hasPivot() ? tr.pivot - s.rot * tr.pivot + off : off;
                // No keys would evaluate to 0 and shrink the part to nothing; for rotation and
                // position 0 is the right default.
                s.scale = tr.scale.empty() ? Vector3(1) : tr.scale.Evaluate(t, clip->length, clip->loop);
            }
        }
        b.events = clip->events;
        for (size_t e = 0; e < b.events.size(); ++e)
            if (b.events[e].time < 0 || b.events[e].time > clip->length)
                throw ContentError(where, at + ".events[" + std::to_string(e) + "].time",
                                   "an event's time must lie within the clip (0 to its length)");
        std::stable_sort(b.events.begin(), b.events.end(), [](auto& x, auto& y) { return x.time < y.time; });
        out.push_back(std::move(b));
    }
    // Has to wait until every clip is through, since each may add channels. With three channels, a
    // clip moving only the second gets the slots -1, 0, -1.
    for (BakedClip& b : out) {
        b.slot.assign(channels.size(), -1);
        for (size_t k = 0; k < b.channels.size(); ++k) b.slot[b.channels[k]] = static_cast<int>(k);
    }
    // Stored only once everything has passed: a throw above leaves the set unbaked, and the next
    // access tries again.
    channels_ = std::move(channels);
    bakedClips_ = std::move(out);
    baked_ = true;
}

}  // namespace engine
