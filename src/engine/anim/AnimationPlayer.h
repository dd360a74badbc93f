#pragma once
// Plays the clips of an AnimationSet on the parts below its object.
//
//   "AnimationPlayer": { "clips": "@Animations/Soldier", "playOnStart": "Idle" }
//
// Two layers: layer 0 is the base; layer 1 overrides the parts its clip moves, mixed in by
// the layer's weight (0 to 1). Within a layer, CrossFade blends from the pose playing to the
// new clip over a fixed time. Clip times advance by the frame's scaled time × `speed`, in
// Update. Named events and clip ends are reported to listeners as the playhead passes them;
// a listener may start another clip.
//
// The parts are found once, when the player first plays, and their pose then is the figure
// pose the clips move from. A frame in which nothing moves (a finished clip, speed 0) writes
// no transform.
//
// A figure no camera may see keeps its clocks (events, ends and fades stay on time) but
// leaves its parts as they are; it is posed as soon as a camera may see it, before the frame
// is drawn (AnimationViews). Nothing in play reads the parts below a player.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/graphics/Frustum.h"

namespace engine {

class Transform;
class AnimationPlayer;

// What this frame's cameras may see, for the players: told by the graphics once the cameras
// have moved, just before drawing. With no camera at all nothing is held back.
class AnimationViews : public WorldSystem {
public:
    explicit AnimationViews(World&) {}
    // Takes the cameras' frustums and poses every held-back figure one of them may now see.
    void SetViews(const std::vector<Frustum>& views);
    bool anyView() const { return !views_.empty(); }
    bool MayShow(const Vector3& center, float radius) const {
        if (views_.empty()) return true;
        for (const Frustum& f : views_)
            if (f.MayContain(center, radius)) return true;
        return false;
    }
    // Held back: its pose is due once `center` (± radius) comes into view.
    void Hold(AnimationPlayer* p, const Vector3& center, float radius);
    void Release(AnimationPlayer* p);
    size_t heldCount() const { return held_.size(); }

private:
    struct Held {
        AnimationPlayer* player;
        Vector3 center;
        float radius;
    };
    std::vector<Frustum> views_;
    std::vector<Held> held_;
};

class AnimationPlayer : public Component {
    ENGINE_COMPONENT(AnimationPlayer)
public:
    static constexpr int kLayerCount = 2;

    std::shared_ptr<AnimationSet> clips;
    std::string playOnStart;  // clip played on layer 0 when the player starts; "" for none
    float speed = 1;          // multiplies the playback of every layer; 0 holds the pose
    // Frames between pose updates: 2 poses a crowd at half the frame rate, half of the
    // players on each frame (the time between is caught up, events included).
    int updateInterval = 1;

    // Blends to `clip` over `fadeSeconds` of game time. A looping clip that is already the
    // layer's current clip keeps playing where it is; any other clip starts at its beginning.
    // False (and nothing changes) when the set has no such clip.
    bool CrossFade(const std::string& clip, float fadeSeconds, int layer = 0);
    bool Play(const std::string& clip, int layer = 0) { return CrossFade(clip, 0, layer); }
    // The layer blends out to nothing over `fadeSeconds`.
    void Stop(int layer = 0, float fadeSeconds = 0);
    void SetLayerWeight(int layer, float weight);
    // `*flag` is set false whenever a clip starts or stops on any layer, the set is rebound or
    // the player goes: a driver that asks for the same loop every frame can trust its own note
    // until then. One watcher; nullptr for none. Speed is the driver's own to track.
    void WatchChanges(bool* flag) { changed_ = flag; }
    bool* watcher() const { return changed_; }
    float LayerWeight(int layer) const { return layers_.at(layer).weight; }

    // "" when the layer plays nothing.
    const std::string& CurrentClip(int layer = 0) const;
    // Seconds into the current clip (within its length; a looping clip wraps).
    float Time(int layer = 0) const { return layers_.at(layer).cur.time; }
    // The current clip's share of the layer's pose: 0 at the start of a cross-fade, 1 after.
    float FadeWeight(int layer = 0) const;
    bool HasClip(const std::string& clip) const;
    const BakedClip* FindClip(const std::string& clip) const;

    using EventListener = std::function<void(const AnimationEvent&)>;
    // With the clip's name, each time a clip reaches its end: once for a clip that stops, at
    // every turn for a looping one.
    using EndListener = std::function<void(const std::string& clip)>;
    int AddEventListener(EventListener fn);
    int AddEndListener(EndListener fn);
    void RemoveListener(int id);

    // Moves the playheads by `seconds` of clip time (× speed), reports what they pass and
    // applies the pose. Update calls it with the frame time.
    void Advance(float seconds);
    // Parts the player drives on this figure (found on first play).
    int boundPartCount() const { return static_cast<int>(rawCount_); }
    // True when both players pose their figures from one shared table of parts (same set,
    // same figure).
    bool SharesFigureWith(const AnimationPlayer& other) const { return figure_ && figure_ == other.figure_; }

    // True while the figure's pose waits for a camera to see it.
    bool heldBack() const { return heldSlot_ >= 0; }

    static void Reflect(TypeBuilder<AnimationPlayer>& t);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct State {
        const BakedClip* clip = nullptr;
        float time = 0;
        bool fresh = false;  // events at time 0 are still due
        bool ended = false;  // a clip that stops has reached its end
    };
    struct Layer {
        State cur, prev;
        float fade = 0, fadeTime = 0;  // seconds into / of the running cross-fade
        bool fading = false;           // prev still shows (also for the one frame after)
        float weight = 1;
        float writtenWeight = -1;
        int serial = 0;  // bumped by every play, so a listener's play stops the old events
    };
    // A bound part's channel and figure pose. Every unit of a kind has the same figure, so
    // its players share one table of these and keep only their own transforms.
    struct Part {
        int channel;
        Vector3 position, scale;
        Quaternion rotation;
        bool operator==(const Part&) const = default;
    };
    struct Pose {
        Vector3 position, scale;
        Quaternion rotation;
    };
    // All a figure's pose depends on: players of one kind in the same state (a crowd started
    // together, idling or walking in step) get one pose, computed once.
    struct PoseKey {
        struct Side {
            const BakedClip* cur = nullptr;
            const BakedClip* prev = nullptr;
            float curTime = 0, prevTime = 0, fade = 0, fadeTime = 0;
            bool fading = false;
            bool operator==(const Side&) const = default;
        };
        Side base, over;
        bool overlay = false;
        float overWeight = 0;
        bool operator==(const PoseKey&) const = default;
    };
    struct Figure {
        std::weak_ptr<AnimationSet> set;
        std::vector<Part> parts;
        // The pose last computed for it, per part; moved false where no layer moves the part.
        mutable bool posed = false;
        mutable PoseKey posedFor;
        mutable std::vector<Pose> pose;
        mutable std::vector<char> moved;
    };
    struct Listener {
        int id;
        EventListener onEvent;
        EndListener onEnd;
    };

    void Bind();
    void Step(int layer, float seconds);
    void Report(int layer, const BakedClip& clip, float from, float to, bool includeFrom);
    void ReportEnd(const std::string& clip);
    // Writes the pose; with `cull`, only if a camera may see the figure (else holds it back).
    void Apply(bool cull = true);
    PoseKey Key(bool overlay) const;
    void ComputePose(const Figure& f, bool overlay) const;
    bool Sample(const State& s, const Part& p, Pose& out) const;
    bool LayerPose(const Layer& l, const Part& p, Pose& out) const;

    std::array<Layer, kLayerCount> layers_;
    static std::shared_ptr<const Figure> ShareFigure(const std::shared_ptr<AnimationSet>& set,
                                                     std::vector<Part> parts);

    std::shared_ptr<const Figure> figure_;
    // Per part; trusted while the world destroyed nothing since checkedAt_. A figure's parts
    // are kept inside the player: one scattered load fewer per pose.
    static constexpr size_t kInlineParts = 14;
    Transform** raw() { return rawCount_ <= kInlineParts ? rawInline_.data() : rawHeap_.data(); }
    std::array<Transform*, kInlineParts> rawInline_{};
    std::vector<Transform*> rawHeap_;  // a figure of more parts
    size_t rawCount_ = 0;
    std::vector<Ref<Transform>> refs_;  // per part
    std::shared_ptr<AnimationSet> bound_;
    std::vector<Listener> listeners_;
    int nextListener_ = 0;
    bool dirty_ = false;
    uint64_t checkedAt_ = ~uint64_t{0};  // the world's destruction count the parts were checked at
    float pending_ = 0;  // frame time not yet played (updateInterval above 1)
    int64_t phase_ = -1;  // the object's instance id, once read
    AnimationViews* views_ = nullptr;
    int heldSlot_ = -1;  // in views_'s held list
    bool* changed_ = nullptr;
    void NoteChange() {
        if (changed_) *changed_ = false;
    }
    friend class AnimationViews;
};

}  // namespace engine
