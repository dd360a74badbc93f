/*
 * Runs one game world: it owns the objects, takes components through waking, enabling, starting
 * and destruction, and swaps scenes. The static facades such as Time and SceneManager reach their
 * data through a thread-local current world, which Step sets for the length of a frame. Step
 * advances the clock, then runs starts, fixed steps, updates, routines and the systems' hooks, and
 * only at the end frees destroyed objects and applies a pending scene load. Destruction during a
 * frame therefore leaves the memory in place, so the update lists can be walked by index while
 * callbacks add or destroy things. Most entry points guard against re-entry by setting a flag
 * before calling out and checking state again afterwards.
 */
#include "engine/core/World.h"

#include <glm/gtx/euler_angles.hpp>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

// ============================================================================ statics
namespace {
// One per thread, so worlds on different threads do not see each other.
thread_local World* currentWorld = nullptr;

// The list is built on first call, so statics in other source files can register during their own
// initialisation, whatever order that happens in.
std::vector<std::function<void()>>& ResetList() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void StaticResets::Register(std::function<void()> reset) { ResetList().push_back(std::move(reset)); }
void StaticResets::RunAll() {
    // By index: a reset may reach a static that registers its own reset on first use.
    auto& list = ResetList();
    for (size_t i = 0; i < list.size(); ++i) list[i]();
}

// Takes the angles out in Y-X-Z order and brings each into [0, 360): -90 stays -90 after fmod,
// then becomes 270.
Vector3 QuaternionToEuler(const Quaternion& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
        // A tiny negative angle such as -0.00001 rounds to 360 in float when 360 is added; this
        // turns it into 0 and keeps the range half-open.
        if (deg[i] >= 359.9999f) deg[i] = 0;
    }
    return deg;
}

// ============================================================================ clocks, Time
RealClock::RealClock() {
    // Starting from the present makes the first delta the time since construction, not since the
    // clock's epoch.
    last_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double RealClock::FrameDelta() {
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    double d = now - last_;
    last_ = now;
    return d;
}

float Time::deltaTime() {
    auto& t = World::Get().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Get().time().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(World::Get().time().time); }
float Time::unscaledTime() { return static_cast<float>(World::Get().time().unscaledTime); }
double Time::timeAsDouble() { return World::Get().time().time; }
double Time::unscaledTimeAsDouble() { return World::Get().time().unscaledTime; }
float Time::timeScale() { return World::Get().time().timeScale; }
void Time::setTimeScale(float s) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(s >= 0) || !std::isfinite(s)) throw std::invalid_argument("Time scale must be a finite value >= 0");
    auto& t = World::Get().time();
    t.setScale = s;
    // Under a hold only setScale changes: setting 2 leaves timeScale at 0, and releasing the last
    // hold brings 2 into effect.
    t.timeScale = t.holds.empty() ? s : 0.0f;
}
void Time::Hold(const std::string& name) {
    auto& t = World::Get().time();
    if (!IsHeld(name)) t.holds.push_back(name);
    t.timeScale = 0;
}
void Time::Release(const std::string& name) {
    auto& t = World::Get().time();
    std::erase(t.holds, name);
    // While another party still holds, time stays stopped.
    if (t.holds.empty()) t.timeScale = t.setScale;
}
bool Time::IsHeld(const std::string& name) {
    const auto& h = World::Get().time().holds;
    return std::find(h.begin(), h.end(), name) != h.end();
}
float Time::fixedDeltaTime() { return World::Get().time().fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
    // Zero must be refused: the fixed-step loop in World::Step subtracts this value until too
    // little time is left, and would never end.
    if (!(s > 0) || !std::isfinite(s)) throw std::invalid_argument("Fixed delta time must be a finite value > 0");
    World::Get().time().fixedDeltaTime = s;
}
float Time::fixedTime() { return static_cast<float>(World::Get().time().fixedTime); }
uint64_t Time::frameCount() { return World::Get().time().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().realtimeSinceStartup()); }

// ============================================================================ Component
Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // During construction only the flag is recorded; World::EndConstruction later wakes the object
    // and reads it then.
    if (!gameObject_ || gameObject_->constructing_ || dead_) return;
    // Under an inactive object nothing fires now; UpdateActiveInHierarchy activates the component
    // when the object comes on.
    if (value && gameObject_->activeInHierarchy()) world_->Activate(this);
    if (!value) world_->Deactivate(this);
}

Coroutine Component::StartCoroutine(Routine routine) {
    // An active object may start routines on any of its components, even one that has not
    // woken yet (a sibling's Awake can start it).
    if (!gameObject_ || !gameObject_->activeInHierarchy() || dead_) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return world_->routines().Start(this, std::move(routine));
}
void Component::StopCoroutine(const Coroutine& c) { world_->routines().Stop(c); }
void Component::StopAllCoroutines() { world_->routines().StopAll(this); }

// ============================================================================ GameObject
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Get().CreateGameObject(name, parent);
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    // Noting only records a flag, so doing it before layer_ is assigned is fine: the system reads
    // the layer when it next looks.
    if (layer != layer_ && transform_ && transform_->watch()) transform_->watch()->Note(TransformWatch::kLayer);
    layer_ = layer;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointers must be in place before the component is activated below, since that can
    // run its Awake, which may use them at once.
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    raw->world_ = world_;
    components_.push_back(std::move(c));
    ForgetLookups();
    if (transform_ && transform_->watch() && (raw->CallbackMask() & detail::kTriggerCallbacks))
        transform_->watch()->Note(TransformWatch::kTriggerListener);
    world_->RegisterCallbacks(raw);
    // For an object under construction, waking is left to EndConstruction, so Awake sees the whole
    // finished hierarchy.
    if (!constructing_ && activeInHierarchy_) world_->Activate(raw);
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent();
    // Under an inactive parent the result stays false whatever activeSelf_ says, so no callback
    // fires; the new value counts once the parent comes on.
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend on this object only through this value, so if it did not change the walk can
    // stop here.
    if (now == activeInHierarchy_ || dead_) return;
    activeInHierarchy_ = now;
    if (!constructing_) {
        // By index with the size read each time, because a callback may attach a component and
        // move the vector's storage.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->dead_) continue;
            if (now) {
                world_->Activate(c);
            } else {
                world_->Deactivate(c);
                // Deactivating the object ends its components' routines, whereas setEnabled(false)
                // on a component alone leaves them running.
                world_->routines().StopAll(c);
            }
            if (activeInHierarchy_ != now) return;  // a callback flipped us back; it already recursed
        }
    }
    // A copy, since callbacks further down may reparent or destroy children and so change the real
    // list.
    auto children = transform_->children();
    for (Transform* child : children) child->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

// ============================================================================ Transform
void Transform::MarkDirty() {
    const bool wasDirty = dirty_;
    dirty_ = true;
    // Counted before the early return: two writes with no matrix read between them raise this
    // version by two but a child's by one.
    ++version_;
    if (watch_) watch_->Note(TransformWatch::kMoved);
    // A dirty transform's subtree is dirty already (a matrix only ever comes clean together
    // with its ancestors' matrices), and its versions moved on when it got so. Walking it
    // again made every moved unit cost its whole figure, once per moved part.
    if (wasDirty) return;
    // The children are scattered on the heap: ask for all of them before the first is needed.
    for (Transform* c : children_) c->Prefetch();
    for (Transform* c : children_) c->MarkDirty();
}
void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    // Normalizing keeps repeated Rotate calls from drifting off unit length, which the matrix
    // conversion relies on.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
// Rebuilds the cached matrix on demand, applying scale first, then rotation, then translation.
// Asking the parent recursively cleans every ancestor on the way, which keeps the rule MarkDirty
// depends on: a clean transform has no dirty ancestor.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
// Brings the world point into the parent's space. Under an unrotated parent at (10,0,0) with scale
// 2, a target of (12,0,0) is stored as local (1,0,0).
void Transform::setPosition(const Vector3& p) {
    if (parent_)
        setLocalPosition(Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.0f)));
    else
        setLocalPosition(p);
}
// Multiplied up the chain from the quaternions instead of read from the matrix, so scale cannot
// distort it.
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}
void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - position();
    // A target at the transform's own position gives no direction, and normalizing it would divide
    // by zero, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // An up vector parallel to the view direction cannot define a roll. With the default up and a
    // target straight overhead the dot product is 1, so the z axis stands in.
    Vector3 u = std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? Vector3(0, 0, 1) : up;
    // The left-handed variant points +z at the target, matching forward().
    setRotation(glm::quatLookAtLH(dir, u));
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as its own child; that is how SetParent also
    // refuses to parent an object to itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}
Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this))
        throw std::logic_error("Cannot parent '" + name() + "' under its own descendant '" + parent->name() + "'");
    // The world placement has to be read before relinking, because these getters go through
    // parent_.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            // The fields are written directly so that the single MarkDirty below serves all three.
            localPosition_ = Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            // World scale 3 under a parent scale of 2 gives 1.5. An axis the parent flattens to 0
            // cannot be undone, so it gets 0 instead of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values were kept: the cached matrix was built from the old
    // parent.
    MarkDirty();
    GameObject* go = gameObject();
    // Scene and keep-alive state come from the new parent for the whole subtree. A detached object
    // keeps what it had, so one taken off a keep-alive parent still survives scene loads.
    Scene* newScene = parent_ ? parent_->gameObject()->scene_ : go->scene_;
    bool keep = parent_ ? parent_->gameObject()->keepAlive_ : go->keepAlive_;
    std::vector<GameObject*> subtree;
    world()->CollectSubtree(go, subtree);
    for (GameObject* o : subtree) {
        o->scene_ = newScene;
        o->keepAlive_ = keep;
    }
    // Comes after the links and scene are settled, because it can fire OnEnable and OnDisable,
    // which may look at them.
    go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    for (size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->OnTransformParentChanged();
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list, so their index is counted over the live roots of the same scene
    // in creation order.
    if (!parent_) {
        int i = 0;
        for (auto& go : world()->objects())
            if (!go->dead_ && !go->transform()->parent_ && go->scene_ == gameObject()->scene_) {
                if (go.get() == gameObject()) return i;
                ++i;
            }
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}
void Transform::SetSiblingIndex(int index) {
    // Root order is simply creation order, so there is nothing to rearrange.
    if (!parent_) return;
    auto& sib = parent_->children_;
    std::erase(sib, this);
    // The clamp follows the removal, so the size is the last valid slot. With three children,
    // index 3 or more becomes 2, the end; SetAsLastSibling relies on this by passing the full
    // count.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}
void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}
// Takes one name per level: "Arm/Hand" looks for "Arm" among the direct children, then from
// position 4 for "Hand" under it. The first match at a level is final; a second "Arm" is not tried
// if the first has no "Hand".
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part && !c->gameObject()->dead_) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// ============================================================================ World
World::World(WorldOptions options) : options_(options) {
    // Remembered so that the destructor can hand the thread back to the world that was current
    // before.
    previous_ = currentWorld;
    currentWorld = this;
    clock_ = std::make_unique<FixedClock>(options_.frameStep);
    auto keep = std::make_unique<Scene>();
    keep->name = "DontDestroyOnLoad";
    keep->handle = scenes_.nextHandle++;
    keep->isLoaded = true;
    keep->world_ = this;
    // Must be the first entry: DontDestroyOnLoad uses loaded[0], and a scene load cuts the list
    // down to that one element.
    scenes_.loaded.push_back(std::move(keep));
    auto first = std::make_unique<Scene>();
    first->name = "Untitled";
    first->handle = scenes_.nextHandle++;
    first->isLoaded = true;
    first->world_ = this;
    // Objects created before any scene is loaded belong to this scene.
    scenes_.active = first.get();
    scenes_.loaded.push_back(std::move(first));
}

World::~World() {
    World* saved = currentWorld;
    // Callbacks run during teardown and reach their world through World::Get, so this world must
    // be the current one.
    currentWorld = this;
    // An exception leaving a destructor would end the program, so it is logged and the teardown
    // goes on.
    try {
        DestroyAllObjects();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Error while destroying the world: ") + e.what());
    }
    routines_.Clear();
    // Shut down in reverse order, all of them before the first is removed, so a system can still
    // reach another in its hook.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) (*it)->OnWorldShutdown();
    while (!systemOrder_.empty()) systemOrder_.pop_back();
    systems_.clear();
    // Usually empty already; it still holds objects if a callback threw above.
    objects_.clear();
    StaticResets::RunAll();
    // If this world was current, its predecessor takes over; otherwise the world that was current
    // on entry stays so.
    currentWorld = saved == this ? previous_ : saved;
}

World* World::Current() { return currentWorld; }
World& World::Get() {
    if (!currentWorld) throw std::logic_error("No engine::World is current on this thread; create one first");
    return *currentWorld;
}
void World::MakeCurrent() { currentWorld = this; }

GameObject* World::CreateGameObject(const std::string& name, Transform* parent, std::unique_ptr<Transform> transform) {
    std::unique_ptr<GameObject> go(new GameObject());
    GameObject* raw = go.get();
    raw->name = name;
    raw->world_ = this;
    // Provisional for a child: SetParent below replaces it with the parent's scene.
    raw->scene_ = scenes_.active;
    objects_.push_back(std::move(go));
    if (!transform) transform = std::make_unique<Transform>();
    // Set before Attach, which copies it into each component, so the transform's own transform_
    // points to itself.
    raw->transform_ = transform.get();
    raw->activeInHierarchy_ = true;
    // A child of an object under construction is part of that construction.
    raw->constructing_ = parent && parent->gameObject()->constructing_;
    raw->Attach(std::move(transform));
    // The local values are kept, so a transform passed in is read as relative to the parent. An
    // inactive parent also turns the new object off here.
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

// Until EndConstruction, attaching, enabling and activating in this subtree only record state and
// fire no callbacks. Children created meanwhile take the flag from their parent.
void World::BeginConstruction(GameObject* root) {
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub);
    for (GameObject* go : sub) go->constructing_ = true;
}

void World::EndConstruction(GameObject* root) {
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub);
    // Cleared on the whole subtree before anything wakes, so an Awake that activates or extends
    // another object in it takes effect at once.
    for (GameObject* go : sub) go->constructing_ = false;
    // Wake in hierarchy order: each object's components, then its children.
    for (GameObject* go : sub) {
        // Checked per object and again per component, because an earlier Awake may have destroyed
        // or switched off what comes next.
        if (go->dead_ || !go->activeInHierarchy_) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->dead_ && go->activeInHierarchy_) Activate(c);
        }
    }
}

// Entries are added at attach time, so callbacks run in attach order, not in the order of
// enabling. Disabled components stay listed and RunList passes over them.
void World::RegisterCallbacks(Component* c) {
    uint32_t m = c->CallbackMask();
    if (m & detail::kUpdate) updateList_.push_back(c);
    if (m & detail::kLateUpdate) lateUpdateList_.push_back(c);
    if (m & detail::kFixedUpdate) fixedUpdateList_.push_back(c);
}

// Safe to repeat: Awake runs once in a component's life, even if it is disabled, while OnEnable
// runs on each change to live. Start is only queued here.
void World::Activate(Component* c) {
    if (c->dead_ || c->destroyRequested_) return;
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Read afresh, since Awake may have disabled the component, switched off its object or already
    // brought it live through a nested call.
    if (c->enabled_ && !c->live_ && !c->dead_ && c->gameObject_->activeInHierarchy_) {
        c->live_ = true;
        c->OnEnable();
        // Switching off and on before the start has run must not queue it twice.
        if (!c->started_ && !c->inStartQueue_) {
            c->inStartQueue_ = true;
            startQueue_.push_back(c);
        }
    }
}

void World::Deactivate(Component* c) {
    if (!c->live_) return;
    // Cleared first, so an OnDisable that disables the component again finds nothing to do.
    c->live_ = false;
    c->OnDisable();
}

// Repeats until the queue is empty, so components created by a Start get their own Start in the
// same call. Swapping the queue out lets callbacks append to it freely.
void World::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> q;
        q.swap(startQueue_);
        for (Component* c : q) {
            if (!c) continue;
            // Cleared even if Start is skipped: a component disabled while waiting is queued again
            // when it is next enabled.
            c->inStartQueue_ = false;
            if (c->live_ && !c->started_ && !c->dead_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
}

void World::RunList(std::vector<Component*>& list, void (Component::*fn)()) {
    // The count is fixed up front, so components attached during the pass wait for the next one.
    // Entries can be nulled during a frame but not removed, so indexes do not shift.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->live_ && c->started_) (c->*fn)();
    }
}

namespace {
// Resets the flag even when a callback throws; otherwise inFrame_ would stay set and later scene
// loads would keep being deferred.
struct FrameGuard {
    bool& flag;
    explicit FrameGuard(bool& f) : flag(f) { flag = true; }
    ~FrameGuard() { flag = false; }
};
}  // namespace

void World::Step() {
    World* saved = currentWorld;
    currentWorld = this;
    struct Restore {
        World* w;
        ~Restore() { currentWorld = w; }
    } restore{saved};
    FrameGuard guard(inFrame_);

    // Clock: unscaled time always runs (unless suspended); scaled time follows timeScale. A
    // long frame counts as at most maximumDeltaTime, so a stall never lurches the game.
    const double raw = std::max(0.0, clock_->FrameDelta());
    // A 2-second stall counts as 0.3333 s by default, and at time scale 0.5 deltaTime is about
    // 0.1667 s.
    const double dt = suspended_ ? 0.0 : std::min(raw, static_cast<double>(time_.maximumDeltaTime));
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    // Takes the uncapped delta, so unlike unscaledTime it includes stalls and suspended time.
    realtime_ += raw;
    double scaled = dt * time_.timeScale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    time_.frameCount++;
    routines_.frame = time_.frameCount;
    routines_.scaledTime = time_.time;
    routines_.realTime = time_.unscaledTime;

    // Input.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnInput();

    // Fixed steps for the accumulated scaled time, at most maximumDeltaTime a frame.
    RunStarts();
    // The remainder carries over. At 1/60 s frames and 0.02 s steps, the first frame runs none
    // (0.0167), the second one (0.0333, leaving 0.0133), the third one (0.03, leaving 0.01). The
    // cap matters again here because a time scale above 1 can push scaled time past it.
    time_.accumulator += std::min(scaled, static_cast<double>(time_.maximumDeltaTime));
    const double fixedDt = time_.fixedDeltaTime;
    // The small tolerance stops rounding error from putting off a step that is due.
    while (time_.accumulator + 1e-9 >= fixedDt) {
        time_.accumulator -= fixedDt;
        time_.fixedTime += fixedDt;
        time_.inFixedStep = true;
        RunList(fixedUpdateList_, &Component::FixedUpdate);
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFixedStep(static_cast<float>(fixedDt));
        time_.inFixedStep = false;
        // Lets components enabled during this step take part in the next one, since RunList skips
        // those not started.
        RunStarts();
    }
    time_.inFixedStep = false;

    // Update, routines, tweens, navigation, LateUpdate.
    RunStarts();
    RunList(updateList_, &Component::Update);
    routines_.ResumeFrame();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnTweens();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnNavigation(time_.deltaTime);
    RunList(lateUpdateList_, &Component::LateUpdate);

    // Render, end-of-frame waits.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnRender();
    routines_.ResumeEndOfFrame();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnEndOfFrame();

    // Deferred destroys, then a pending scene change.
    if (!delayedDestroys_.empty()) {
        // The due time is in scaled game time, so holding time also holds these back. Destroy only
        // queues the object; the flush below removes it in this same frame.
        for (auto& d : delayedDestroys_)
            if (d.at <= time_.time && d.target) Destroy(d.target.get());
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return !d.target || d.target->destroyRequested_; });
    }
    FlushDestroys();
    // Comes last, but still inside the frame: the old scene's objects are only marked dead here
    // and are freed by a later flush.
    ApplyPendingSceneLoad();
}

void World::RunFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) Step();
}
void World::RunFor(double seconds) {
    // Counts unscaled time, so a hold does not stretch the wait. The tolerance avoids an extra
    // frame when the summed steps land just short of the target.
    double end = time_.unscaledTime + seconds - 1e-9;
    // No time passes while suspended: nothing to wait for.
    while (time_.unscaledTime < end && !quitRequested_ && !suspended_) Step();
}
// Tests before each frame and once after the last, so with maxFrames 0 it still tests once without
// stepping.
bool World::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyRequested_ || go->dead_) return;
    if (delay > 0) {
        // Held through a Ref and not a plain pointer, as the target may be destroyed by other
        // means before its time comes.
        delayedDestroys_.push_back({time_.time + delay, Ref<GameObject>(go)});
        return;
    }
    // From here the object is only marked and queued; it keeps working until FlushDestroys. The
    // mark also makes a second call do nothing.
    go->destroyRequested_ = true;
    pendingDestroy_.push_back(go);
}
void World::Destroy(Component* c) {
    if (!c || c->destroyRequested_ || c->dead_) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogWarning("Destroying the transform component is not allowed; destroy the game object instead");
        return;
    }
    c->destroyRequested_ = true;
    if (GameObject* go = c->gameObject()) go->ForgetLookups();
    pendingComponentDestroy_.push_back(c);
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // The parent goes in before its children, an order EndConstruction relies on for waking.
    out.push_back(go);
    for (Transform* c : go->transform_->children()) CollectSubtree(c->gameObject(), out);
}

// Tears down a subtree in three passes, so that each OnDestroy can still reach the other objects
// in it, none of which is dead yet. Memory is not freed here but in FlushDestroys.
void World::DestroyNow(GameObject* root) {
    if (root->dead_) return;
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub);
    // OnDisable on everything live, then OnDestroy on everything ever awoken.
    for (GameObject* go : sub) {
        // Also blocks Activate, so a callback cannot bring a marked component back to life.
        go->destroyRequested_ = true;
        go->ForgetLookups();
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            c->destroyRequested_ = true;
            Deactivate(c);
        }
    }
    for (GameObject* go : sub)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            routines_.StopAll(c);
            // A component that never woke gets no OnDestroy, keeping the two calls paired.
            if (c->awoken_ && !c->dead_) c->OnDestroy();
        }
    for (GameObject* go : sub) {
        for (auto& c : go->components_) {
            c->dead_ = true;
            c->ClearRefs();
        }
        go->dead_ = true;
        go->activeInHierarchy_ = false;
        go->ClearRefs();
    }
    // Only the root is unlinked; links inside the subtree go away together with it.
    if (Transform* p = root->transform_->parent()) std::erase(p->children_, root->transform_);
    root->transform_->parent_ = nullptr;
    listsDirty_ = true;
    ++destroyedObjects_;
}

void World::FlushDestroys() {
    // Loops because an OnDestroy may queue further destroys.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<GameObject*> gos;
        gos.swap(pendingDestroy_);
        // A queued child may have died with its parent already; DestroyNow then returns at once,
        // and the pointer is still valid because objects are freed only after this loop.
        for (GameObject* go : gos) DestroyNow(go);
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            if (c->dead_) continue;
            Deactivate(c);
            routines_.StopAll(c);
            if (c->awoken_) c->OnDestroy();
            c->dead_ = true;
            c->ClearRefs();
            listsDirty_ = true;
            ++destroyedObjects_;  // a component alone counts too: pointers kept beside a Ref re-check
        }
    }
    // The sweeps below visit every object, so they are skipped when nothing died.
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto deadC = [](Component* c) { return c == nullptr || c->dead_; };
    // The lists must be swept before the components are freed below, as the test reads dead_
    // through each pointer.
    std::erase_if(updateList_, deadC);
    std::erase_if(lateUpdateList_, deadC);
    std::erase_if(fixedUpdateList_, deadC);
    std::erase_if(startQueue_, deadC);
    for (auto& go : objects_)
        if (!go->dead_ &&
            std::erase_if(go->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; }))
            go->ForgetLookups();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go->dead_; });
}

void World::DestroyImmediate(GameObject* go) {
    if (!go || go->dead_) return;
    if (inFrame_) {
        // Entries in the update lists are nulled now and compacted at the end of the frame.
        DestroyNow(go);
        auto null = [](std::vector<Component*>& l) {
            for (auto& c : l)
                if (c && c->dead_) c = nullptr;
        };
        null(updateList_);
        null(lateUpdateList_);
        null(fixedUpdateList_);
        null(startQueue_);
        return;
    }
    DestroyNow(go);
    // Outside a frame no list is being walked, so memory goes right away, along with anything else
    // already queued.
    FlushDestroys();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (go->transform_->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    std::vector<GameObject*> sub;
    CollectSubtree(go, sub);
    for (GameObject* o : sub) {
        o->keepAlive_ = true;
        // Moves the objects off their old scene, which the next load deletes.
        o->scene_ = scenes_.loaded[0].get();
    }
}

// Scans in creation order and returns the first match; inactive objects and those marked for
// destruction are not found.
GameObject* World::Find(const std::string& name) const {
    for (auto& go : objects_)
        if (!go->destroyRequested_ && go->activeInHierarchy() && go->name == name) return go.get();
    return nullptr;
}
GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (!go->destroyRequested_ && go->activeInHierarchy() && go->tag == tag) return go.get();
    return nullptr;
}

void World::DestroyAllObjects() {
    for (auto& go : objects_)
        if (!go->dead_ && !go->transform_->parent()) DestroyNow(go.get());
    pendingDestroy_.clear();
    FlushDestroys();
}

namespace {
// Calls fn on each enabled component of active objects. Receivers are gathered first because a
// callback may create objects and so grow the vectors being walked; newcomers do not hear this
// message.
template <class Fn>
void Broadcast(World& w, Fn&& fn) {
    std::vector<Component*> live;
    for (auto& go : w.objects())
        if (!go->destroyed() && go->activeInHierarchy())
            for (auto& c : go->components())
                if (c->isActiveAndEnabled()) live.push_back(c.get());
    for (Component* c : live)
        if (!c->destroyed()) fn(c);
}
// Shared by all worlds in the process, not kept per world.
int screenW = 540, screenH = 960;
}  // namespace

void World::SendApplicationPause(bool paused) {
    // Components hear of the change before suspension is updated, so on the way back they are told
    // while time is still stopped.
    Broadcast(*this, [&](Component* c) { c->OnApplicationPause(paused); });
    inBackground_ = paused;
    UpdateSuspension();
}
void World::SetSuspended(bool suspended) {
    // Systems hear only real changes, however often the pause and focus messages repeat.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    World* saved = currentWorld;
    currentWorld = this;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnSuspend(suspended);
    currentWorld = saved;
}
void World::SendApplicationFocus(bool focused) {
    Broadcast(*this, [&](Component* c) { c->OnApplicationFocus(focused); });
    unfocused_ = !focused;
    UpdateSuspension();
}
void World::SetSuspendInBackground(bool on) {
    suspendInBackground_ = on;
    UpdateSuspension();
}
void World::UpdateSuspension() {
    // Either flag is enough to suspend; an app that is back in the foreground but unfocused stays
    // suspended. With the option off the flags are still recorded, so turning it on applies them
    // at once.
    if (suspendInBackground_) SetSuspended(unfocused_ || inBackground_);
}
void World::SendApplicationQuit() { Broadcast(*this, [&](Component* c) { c->OnApplicationQuit(); }); }

int Screen::width() { return screenW; }
int Screen::height() { return screenH; }
void Screen::SetSize(int w, int h) {
    // Kept at 1 or more, so dividing by a screen dimension cannot divide by zero.
    screenW = std::max(1, w);
    screenH = std::max(1, h);
}
int Screen::sleepTimeout = -1;
int Application::targetFrameRate = 60;
// Answers true when no world is current, where World::Get would throw.
bool Application::isHeadless() { return World::Current() ? World::Current()->options().headless : true; }
void Application::Quit() { World::Get().Quit(); }

// ============================================================================ scenes
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (!world_) return out;
    for (auto& go : world_->objects())
        if (!go->destroyed() && go->scene() == this && !go->transform()->parent()) out.push_back(go.get());
    return out;
}

namespace {
void LoadSceneNow(World& w, SceneManagerState& s, const std::string& name) {
    auto it = s.builders.find(name);
    // Tested before anything is destroyed, so a name that cannot be looked up leaves the current
    // scene intact. A refusal by the resolver comes only after the old scene is gone.
    if (it == s.builders.end() && !s.resolver)
        throw std::runtime_error("Scene '" + name +
                                 "' couldn't be loaded because it has not been registered; register it with "
                                 "SceneManager::RegisterScene or add assets/Scenes/" + name + ".json");
    // Everything but the keep-alive objects goes.
    std::vector<GameObject*> roots;
    // Gathered first because, outside a frame, DestroyImmediate removes entries from the list
    // being walked.
    for (auto& go : w.objects())
        if (!go->keepAlive() && !go->transform()->parent()) roots.push_back(go.get());
    for (GameObject* go : roots) w.DestroyImmediate(go);
    // Deletes the old Scene objects, so pointers to them end here. It follows the destroys because
    // their callbacks may still ask for their scene.
    s.loaded.resize(1);
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = s.nextHandle++;
    scene->world_ = &w;
    Scene* raw = scene.get();
    s.loaded.push_back(std::move(scene));
    // Set before the build, since CreateGameObject puts new objects into the active scene.
    s.active = raw;
    if (it != s.builders.end()) {
        it->second();
    } else if (!s.resolver(name)) {
        throw std::runtime_error("Scene '" + name + "' couldn't be loaded: no such scene is registered or in assets/Scenes/");
    }
    raw->isLoaded = true;
    // A copy, so a callback may add further callbacks; those first run on the next load.
    auto callbacks = s.sceneLoaded;
    for (auto& cb : callbacks) cb(*raw);
}
}  // namespace

void World::ApplyPendingSceneLoad() {
    if (!scenes_.pendingDirect.empty()) {
        std::string name = std::move(scenes_.pendingDirect);
        // Emptied before loading, so that a LoadScene made while the new scene is being built is
        // kept for the next frame.
        scenes_.pendingDirect.clear();
        LoadSceneNow(*this, scenes_, name);
        // A direct load goes first; a pending asynchronous one makes no progress in this frame.
        return;
    }
    if (auto op = scenes_.pendingAsync) {
        op->framesLoading++;
        // Gives 0.3, 0.6 and 0.9 on successive frames, so activation comes at the end of the third
        // frame at the earliest.
        op->progress = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading));
        if (op->progress >= 0.9f && op->allowSceneActivation) {
            // Released before loading so that the new scene can request another load; the local
            // pointer keeps this operation alive.
            scenes_.pendingAsync.reset();
            LoadSceneNow(*this, scenes_, op->sceneName);
            op->progress = 1.0f;
            op->isDone = true;
            if (op->completed) op->completed();
        }
    }
}

void SceneManager::RegisterScene(const std::string& name, std::function<void()> build) {
    World::Get().scenes().builders[name] = std::move(build);
}
bool SceneManager::HasScene(const std::string& name) {
    // Knows only registered builders; a name that just the resolver could load gives false.
    return World::Get().scenes().builders.count(name) > 0;
}
void SceneManager::LoadScene(const std::string& name) {
    World& w = World::Get();
    if (w.inFrame())
        w.scenes().pendingDirect = name;
    else
        LoadSceneNow(w, w.scenes(), name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // Replaces an operation still pending, which then never completes.
    World::Get().scenes().pendingAsync = op;
    return op;
}
// The reference is good until the next scene load, which deletes this Scene.
Scene& SceneManager::GetActiveScene() { return *World::Get().scenes().active; }
void SceneManager::AddSceneLoaded(std::function<void(Scene&)> callback) {
    World::Get().scenes().sceneLoaded.push_back(std::move(callback));
}

}  // namespace engine
