#pragma once
// Keyframed clips on a figure's parts, authored as JSON, and their baked form.
//
// A clip set is a config asset (assets/Animations/*.json, referenced as "@Animations/Soldier"):
//   { "$type": "AnimationSet", "extends": "Animations/Base", "sampleRate": 30,
//     "clips": { "Attack": { "length": 0.8, "loop": true,
//        "tracks": [ { "parts": ["Body/ArmR", "Katana"], "pivot": [0.29, 0.86, 0],
//                      "rotation": [[0, -20, 0, 0], [0.3, -110, 0, 0], [0.8, -20, 0, 0]] } ],
//        "events": [ { "time": 0.35, "name": "Atk" } ] } } }
// A track moves its parts relative to the pose they have in the figure, so one set serves
// every figure built from the same parts; parts a figure lacks are skipped:
//   rotation  Euler degrees turned about `pivot` (in the parts' parent space, default the
//             part's own centre);   position  an offset;   scale  a factor.
// Keys are [time, x, y, z] and interpolate smoothly (Catmull-Rom; around the loop for looping
// clips). A part is the player's own object with "." (the whole figure).
//
// Baking samples every clip at `sampleRate` into one table per set, shared by every player of
// it; a player then only interpolates two samples per part.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"

namespace engine {

// [[time, x, y, z], ...], sorted by time when read.
struct AnimationKeys {
    struct Key {
        float time = 0;
        Vector3 value{0, 0, 0};
    };
    std::vector<Key> keys;
    bool empty() const { return keys.empty(); }
    // Held before the first and after the last key. In a looping clip whose first and last
    // keys are at 0 and `length`, the curve runs smoothly through the seam.
    Vector3 Evaluate(float time, float length, bool loop) const;
};

template <>
struct FieldCodec<AnimationKeys> {
    static void Read(const Json& j, AnimationKeys& k, ReadContext& ctx);
    static Json Write(const AnimationKeys& k);
};

struct AnimationTrack {
    std::vector<std::string> parts;
    // NaN (unset): each part turns about its own centre.
    Vector3 pivot{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    bool hasPivot() const { return pivot.x == pivot.x; }
    AnimationKeys position, rotation, scale;
    static void Reflect(TypeBuilder<AnimationTrack>& t);
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string name;
    float value = 0;
    static void Reflect(TypeBuilder<AnimationEvent>& t);
};

struct AnimationClip {
    float length = 1;  // seconds; must be above 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    static void Reflect(TypeBuilder<AnimationClip>& t);
};

// One part's change from its figure pose at one sample: local rotation = rot * rest,
// local position = rot * restPosition + move (or restPosition + move for a part that turns
// in place), local scale = restScale * scale.
struct AnimationSample {
    Quaternion rot{1, 0, 0, 0};
    Vector3 move{0, 0, 0};
    Vector3 scale{1, 1, 1};
};

struct BakedClip {
    std::string name;
    float length = 1;
    bool loop = false;
    int frames = 2;             // samples per channel, the last one at `length`
    float rate = 30;            // samples per second
    std::vector<int> channels;  // the set's channels this clip moves
    std::vector<bool> inPlace;  // per entry of `channels`: turns about its own centre
    std::vector<int> slot;      // per set channel: its entry in `channels`, or -1
    // frames x channels.size(), frame-major.
    std::vector<AnimationSample> samples;
    std::vector<AnimationEvent> events;  // sorted by time
};

class AnimationSet : public ScriptableObject {
    ENGINE_ASSET(AnimationSet)
public:
    std::string extends;  // resource path of a set whose clips this one inherits
    float sampleRate = 30;
    std::map<std::string, AnimationClip> clips;

    static void Reflect(TypeBuilder<AnimationSet>& t);

    // The baked form, made on first use and kept: channel paths and clips. Throws
    // ContentError naming the set and clip for a clip without length or a part moved twice.
    const std::vector<std::string>& channels() const;
    const BakedClip* Find(const std::string& clip) const;
    const std::vector<BakedClip>& baked() const;

private:
    void Bake() const;
    mutable bool baked_ = false;
    mutable std::vector<std::string> channels_;
    mutable std::vector<BakedClip> bakedClips_;
};

}  // namespace engine
