#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

ENGINE_REGISTER_TYPE(engine::AnimationPlayer)

namespace engine {

namespace {
// A frame this long skips whole turns of a short loop; the events of at most this many
// turns are reported.
constexpr int kMaxTurnsPerStep = 4;
const std::string kNone;

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}
}  // namespace

void AnimationPlayer::Reflect(TypeBuilder<AnimationPlayer>& t) {
    t.Field("clips", &AnimationPlayer::clips)
        .Field("playOnStart", &AnimationPlayer::playOnStart)
        .Field("speed", &AnimationPlayer::speed)
        .Field("updateInterval", &AnimationPlayer::updateInterval);
}

// ---------------------------------------------------------------------------- views
void AnimationViews::SetViews(const std::vector<Frustum>& views) {
    views_ = views;
    // Posing a figure releases it: walk from the back, where the swap-remove puts nothing new.
    for (size_t i = held_.size(); i-- > 0;)
        if (i < held_.size() && MayShow(held_[i].center, held_[i].radius)) held_[i].player->Apply(false);
}

void AnimationViews::Hold(AnimationPlayer* p, const Vector3& center, float radius) {
    if (p->heldSlot_ < 0) {
        p->heldSlot_ = static_cast<int>(held_.size());
        held_.push_back({p, center, radius});
        return;
    }
    Held& h = held_[static_cast<size_t>(p->heldSlot_)];
    h.center = center;
    h.radius = radius;
}

void AnimationViews::Release(AnimationPlayer* p) {
    if (p->heldSlot_ < 0) return;
    const size_t slot = static_cast<size_t>(p->heldSlot_);
    held_[slot] = held_.back();
    held_[slot].player->heldSlot_ = static_cast<int>(slot);
    held_.pop_back();
    p->heldSlot_ = -1;
}

// ---------------------------------------------------------------------------- player
void AnimationPlayer::Start() {
    if (!playOnStart.empty() && layers_[0].cur.clip == nullptr) Play(playOnStart);
}

void AnimationPlayer::OnDestroy() {
    NoteChange();
    changed_ = nullptr;
    if (views_) views_->Release(this);
}

void AnimationPlayer::Update() {
    if (updateInterval <= 1) {
        Advance(Time::deltaTime());
        return;
    }
    pending_ += Time::deltaTime();
    // Spread over the frames by object, so each frame poses an even share of a crowd. The id
    // is kept: reading it from the object is a miss per player on the frames it skips too.
    if (phase_ < 0) phase_ = gameObject()->GetInstanceID();
    if ((Time::frameCount() + static_cast<uint64_t>(phase_)) % static_cast<uint64_t>(updateInterval) != 0) return;
    const float dt = pending_;
    pending_ = 0;
    Advance(dt);
}

// ---------------------------------------------------------------------------- binding
void AnimationPlayer::Bind() {
    if (bound_ == clips) return;
    bound_ = clips;
    NoteChange();
    figure_.reset();
    rawHeap_.clear();
    rawCount_ = 0;
    refs_.clear();
    for (auto& l : layers_) l = Layer{.weight = l.weight};
    if (!clips) return;
    const auto& channels = clips->channels();
    Transform* self = transform();
    std::vector<Part> parts;
    for (size_t c = 0; c < channels.size(); ++c) {
        Transform* t = channels[c] == "." ? self : self->Find(channels[c]);
        if (!t) continue;  // this figure lacks the part
        parts.push_back({static_cast<int>(c), t->localPosition(), t->localScale(), t->localRotation()});
        refs_.emplace_back(t);
    }
    rawCount_ = refs_.size();
    if (rawCount_ > kInlineParts) rawHeap_.resize(rawCount_);
    for (size_t i = 0; i < rawCount_; ++i) raw()[i] = refs_[i].get();
    figure_ = ShareFigure(clips, std::move(parts));
    checkedAt_ = world()->destroyedObjects();
    if (!views_) views_ = &world()->System<AnimationViews>();
}

std::shared_ptr<const AnimationPlayer::Figure> AnimationPlayer::ShareFigure(const std::shared_ptr<AnimationSet>& set,
                                                                            std::vector<Part> parts) {
    // Kept per set while any player holds them; a crowd has a handful of kinds per set.
    static std::vector<std::weak_ptr<const Figure>> shared;
    std::erase_if(shared, [](const auto& w) { return w.expired(); });
    for (const auto& w : shared)
        if (auto f = w.lock(); f && f->set.lock() == set && f->parts == parts) return f;
    auto f = std::make_shared<const Figure>(Figure{set, std::move(parts)});
    shared.push_back(f);
    return f;
}

const BakedClip* AnimationPlayer::FindClip(const std::string& clip) const {
    return clips ? clips->Find(clip) : nullptr;
}

bool AnimationPlayer::HasClip(const std::string& clip) const {
    return FindClip(clip) != nullptr;
}

const std::string& AnimationPlayer::CurrentClip(int layer) const {
    const BakedClip* c = layers_.at(layer).cur.clip;
    return c ? c->name : kNone;
}

float AnimationPlayer::FadeWeight(int layer) const {
    const Layer& l = layers_.at(layer);
    if (!l.fading || l.fadeTime <= 0) return 1;
    return std::min(1.0f, l.fade / l.fadeTime);
}

// ---------------------------------------------------------------------------- control
bool AnimationPlayer::CrossFade(const std::string& name, float fadeSeconds, int layerIndex) {
    Layer& l = layers_.at(layerIndex);
    // A walker asks for its walk every frame: the loop it plays already is settled without a
    // look-up (clip names are unique within a set).
    if (bound_ == clips && l.cur.clip && l.cur.clip->loop && l.cur.clip->name == name) return true;
    Bind();
    const BakedClip* clip = FindClip(name);
    if (!clip) return false;
    if (l.cur.clip == clip && clip->loop) return true;
    // A fade interrupted midway starts from the pose the layer now shows, approximated by
    // its heavier state.
    if (l.fading && FadeWeight(layerIndex) < 0.5f && l.prev.clip) l.cur = l.prev;
    l.prev = l.cur;
    l.cur = State{clip, 0, true, false};
    l.fade = 0;
    l.fadeTime = std::max(0.0f, fadeSeconds);
    l.fading = l.prev.clip != nullptr || fadeSeconds > 0;
    ++l.serial;
    dirty_ = true;
    NoteChange();
    return true;
}

void AnimationPlayer::Stop(int layerIndex, float fadeSeconds) {
    Layer& l = layers_.at(layerIndex);
    if (!l.cur.clip) return;
    l.prev = l.cur;
    l.cur = State{};
    l.fade = 0;
    l.fadeTime = std::max(0.0f, fadeSeconds);
    l.fading = true;
    ++l.serial;
    dirty_ = true;
    NoteChange();
}

void AnimationPlayer::SetLayerWeight(int layer, float weight) {
    weight = Mathf::Clamp01(weight);
    Layer& l = layers_.at(layer);
    if (l.weight == weight) return;
    l.weight = weight;
    dirty_ = true;
}

int AnimationPlayer::AddEventListener(EventListener fn) {
    listeners_.push_back({++nextListener_, std::move(fn), nullptr});
    return nextListener_;
}

int AnimationPlayer::AddEndListener(EndListener fn) {
    listeners_.push_back({++nextListener_, nullptr, std::move(fn)});
    return nextListener_;
}

void AnimationPlayer::RemoveListener(int id) {
    for (auto& l : listeners_)
        if (l.id == id) l.onEvent = nullptr, l.onEnd = nullptr;
}

// ---------------------------------------------------------------------------- stepping
void AnimationPlayer::Advance(float seconds) {
    const float dt = std::max(0.0f, seconds * speed);
    if (dt > 0)
        for (int i = 0; i < kLayerCount; ++i) Step(i, dt);
    if (dirty_) Apply();
}

void AnimationPlayer::Step(int index, float dt) {
    Layer& l = layers_[index];
    // An overlay at weight 0 holds still (and reports nothing) until it is mixed in again.
    if (index > 0 && l.weight <= 0) return;
    if (l.fading) {
        l.fade += dt;
        dirty_ = true;
        if (l.prev.clip) {
            // The outgoing clip keeps moving while it fades, without reporting.
            const BakedClip& p = *l.prev.clip;
            l.prev.time =
                p.loop ? std::fmod(l.prev.time + dt, p.length) : std::min(p.length, l.prev.time + dt);
        }
    }
    if (!l.cur.clip || l.cur.ended) return;
    const BakedClip& c = *l.cur.clip;
    const int serial = l.serial;
    float from = l.cur.time;
    float to = from + dt;
    bool includeFrom = l.cur.fresh;
    l.cur.fresh = false;
    dirty_ = true;
    for (int turn = 0; turn < kMaxTurnsPerStep; ++turn) {
        if (to < c.length) {
            l.cur.time = to;
            Report(index, c, from, to, includeFrom);
            return;
        }
        // The clip reaches its end within this step.
        l.cur.time = c.loop ? 0.0f : c.length;
        if (!c.loop) l.cur.ended = true;
        Report(index, c, from, c.length, includeFrom);
        if (l.serial != serial) return;
        ReportEnd(c.name);
        if (l.serial != serial || !c.loop) return;
        to -= c.length;
        from = 0;
        includeFrom = true;
    }
    l.cur.time = std::fmod(to, c.length);
}

void AnimationPlayer::Report(int index, const BakedClip& c, float from, float to, bool includeFrom) {
    if (c.events.empty()) return;
    const int serial = layers_[index].serial;
    for (const AnimationEvent& e : c.events) {
        const bool inside = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!inside) continue;
        // Listeners may be added meanwhile: index, never iterate the vector.
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].onEvent) {
                EventListener fn = listeners_[i].onEvent;
                fn(e);
            }
        if (layers_[index].serial != serial) return;
    }
}

void AnimationPlayer::ReportEnd(const std::string& clip) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].onEnd) {
            EndListener fn = listeners_[i].onEnd;
            fn(clip);
        }
}

// ---------------------------------------------------------------------------- posing
bool AnimationPlayer::Sample(const State& s, const Part& p, Pose& out) const {
    if (!s.clip) return false;
    const BakedClip& c = *s.clip;
    const int slot = c.slot[p.channel];
    if (slot < 0) return false;
    const float x = s.time * c.rate;
    int i = static_cast<int>(x);
    i = std::clamp(i, 0, c.frames - 2);
    const float f = Mathf::Clamp01(x - static_cast<float>(i));
    const size_t k = c.channels.size();
    const AnimationSample& a = c.samples[static_cast<size_t>(i) * k + slot];
    const AnimationSample& b = c.samples[static_cast<size_t>(i + 1) * k + slot];
    const Quaternion rot = Nlerp(a.rot, b.rot, f);
    const Vector3 move = a.move + (b.move - a.move) * f;
    out.rotation = rot * p.rotation;
    out.position = (c.inPlace[slot] ? p.position : rot * p.position) + move;
    out.scale = p.scale * (a.scale + (b.scale - a.scale) * f);
    return true;
}

bool AnimationPlayer::LayerPose(const Layer& l, const Part& p, Pose& out) const {
    Pose a, b;
    const bool hasCur = Sample(l.cur, p, a);
    const bool hasPrev = l.fading && Sample(l.prev, p, b);
    if (!hasCur && !hasPrev) return false;
    // A part only one side of a fade moves blends from or to its figure pose.
    const Pose rest{p.position, p.scale, p.rotation};
    if (!hasCur) a = rest;
    if (!l.fading) {
        out = a;
        return true;
    }
    if (!hasPrev) b = rest;
    const float w = l.fadeTime > 0 ? std::min(1.0f, l.fade / l.fadeTime) : 1.0f;
    out.position = b.position + (a.position - b.position) * w;
    out.scale = b.scale + (a.scale - b.scale) * w;
    out.rotation = Nlerp(b.rotation, a.rotation, w);
    return true;
}

AnimationPlayer::PoseKey AnimationPlayer::Key(bool overlay) const {
    auto side = [](const Layer& l) {
        return PoseKey::Side{l.cur.clip, l.prev.clip, l.cur.time, l.prev.time, l.fade, l.fadeTime, l.fading};
    };
    PoseKey k{side(layers_[0]), {}, overlay, 0};
    if (overlay) {
        k.over = side(layers_[1]);
        k.overWeight = layers_[1].weight;
    }
    return k;
}

void AnimationPlayer::ComputePose(const Figure& f, bool overlay) const {
    const Layer& l1 = layers_[1];
    f.pose.resize(f.parts.size());
    f.moved.resize(f.parts.size());
    for (size_t i = 0; i < f.parts.size(); ++i) {
        const Part& p = f.parts[i];
        Pose pose{p.position, p.scale, p.rotation};
        bool moved = LayerPose(layers_[0], p, pose);
        if (overlay) {
            Pose over;
            if (LayerPose(l1, p, over)) {
                const float w = l1.weight;
                pose.position += (over.position - pose.position) * w;
                pose.scale += (over.scale - pose.scale) * w;
                pose.rotation = Nlerp(pose.rotation, over.rotation, w);
                moved = true;
            }
        }
        pose.rotation = glm::normalize(pose.rotation);  // as the transform keeps it
        f.pose[i] = pose;
        f.moved[i] = moved;
    }
}

void AnimationPlayer::Apply(bool cull) {
    if (cull && views_ && views_->anyView() && figure_) {
        // A figure is well inside this many of its own units around its origin; the slack
        // covers its moves until the cameras are told where they are this frame. The place
        // comes from the parent's matrix: the clips move the object itself, so its own
        // matrix is stale at every pose, while the parent's is mostly clean.
        constexpr float kReach = 2.5f, kSlack = 1.5f;
        const Transform* self = transform();
        const Transform* parent = self->parent();
        const Matrix4x4 m = parent ? parent->localToWorldMatrix() : Matrix4x4(1.0f);
        const Vector3 ls = self->localScale();
        const float own = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
        const float scale2 = std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                                       glm::dot(Vector3(m[2]), Vector3(m[2]))});
        const Vector3 center(m * Vector4(self->localPosition(), 1.0f));
        const float radius = kReach * own * std::sqrt(scale2) + kSlack;
        if (!views_->MayShow(center, radius)) {
            views_->Hold(this, center, radius);
            // The clocks run on as if shown: a finished fade lets its old clip go.
            for (Layer& l : layers_)
                if (l.fading && (l.fadeTime <= 0 || l.fade >= l.fadeTime)) {
                    l.fading = false;
                    l.prev = State{};
                }
            return;  // still dirty: posed when seen
        }
    }
    if (views_) views_->Release(this);
    dirty_ = false;
    // Going through each part's Ref is one more scattered load per part: check them only
    // when something was destroyed since they were last checked.
    if (const uint64_t destroyed = world()->destroyedObjects(); destroyed != checkedAt_) {
        checkedAt_ = destroyed;
        for (size_t i = 0; i < rawCount_; ++i) raw()[i] = refs_[i].get();
    }
    Transform** const raw = this->raw();
    if (const Figure* f = figure_.get()) {
        for (size_t i = 0; i < rawCount_; ++i)
            if (raw[i]) raw[i]->Prefetch();
        // A silent overlay costs nothing once its parts are back under the base layer.
        const Layer& l1 = layers_[1];
        const bool overlay = (l1.cur.clip || l1.fading) && (l1.weight > 0 || l1.writtenWeight != 0);
        const PoseKey key = Key(overlay);
        if (!f->posed || !(f->posedFor == key)) {
            ComputePose(*f, overlay);
            f->posedFor = key;
            f->posed = true;
        }
        for (size_t i = 0; i < rawCount_; ++i) {
            Transform* t = raw[i];
            if (!f->moved[i] || !t) continue;
            const Pose& pose = f->pose[i];
            // Each setter marks the part's subtree: an unchanged value (a still part of a
            // moving figure, a clip that only turns) is not written.
            if (pose.position != t->localPosition()) t->setLocalPosition(pose.position);
            if (pose.rotation != t->localRotation()) t->setLocalRotation(pose.rotation);
            if (pose.scale != t->localScale()) t->setLocalScale(pose.scale);
        }
    }
    // A finished fade has now been shown at full weight: its outgoing clip can go.
    for (Layer& l : layers_) {
        if (l.fading && (l.fadeTime <= 0 || l.fade >= l.fadeTime)) {
            l.fading = false;
            l.prev = State{};
        }
        l.writtenWeight = l.weight;
    }
}

}  // namespace engine
