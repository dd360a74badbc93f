/*
 * Holds units as nodes linked in two ways: a list in insertion order through `next`, and a
 * space-splitting tree through `left` and `right`. The arrays xs_, zs_ and slots_ mirror the list
 * entry by entry, so FindInRange can scan them without reading the nodes. UpdatePositions
 * refreshes the data and only marks the tree stale; BuildShape relinks it when Add or FindClosest
 * next needs it. FindClosest walks the tree, while FindInRange, Find, CountAll and ToList go by
 * insertion order. Code that changes membership must keep list, tree and arrays in step.
 */
#include "game/battle/targeting/KdTree.h"

#include <bit>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Unit.h"

// A destroyed unit keeps its last known position, so its node still has a valid place in the tree.
void KdTree::Snapshot(KdNode& n) const {
    n.unit = n.component.get();
    if (!n.unit) {
        n.dead = true;  // destroyed: never a target again
        return;
    }
    n.position = n.unit->transform()->position();
    n.dead = n.unit->IsDead();
}

// Squared distance, with height left out when _just2D is set: (0,0,0) to (3,2,4) gives 25 flat and
// 29 in full.
float KdTree::Distance(const engine::Vector3& a, const engine::Vector3& b) const {
    const engine::Vector3 d = a - b;
    return _just2D ? d.x * d.x + d.z * d.z : d.x * d.x + d.y * d.y + d.z * d.z;
}

void KdTree::Add(Unit* unit) {
    BuildShape();  // a new node is placed in the shape as it stands
    KdNode n;
    n.component = engine::Ref<Unit>(unit);
    Snapshot(n);
    n.built = n.position;
    nodes_.push_back(std::move(n));
    const int index = static_cast<int>(nodes_.size()) - 1;
    _add(index);
    const KdNode& added = nodes_[index];
    // An infinite x puts the dead beyond any finite range, so the scan in FindInRange needs no
    // separate test for them.
    xs_.push_back(added.dead ? std::numeric_limits<float>::infinity() : added.position.x);
    zs_.push_back(added.position.z);
    slots_.push_back(index);
}

void KdTree::AddAll(const std::vector<Unit*>& units) {
    for (Unit* u : units) Add(u);
}

// Appends the node to the list and hangs it at the free spot found by descending from the root.
// With fromBuilt, both sides of each comparison use the frozen `built` positions instead of the
// current ones.
void KdTree::_add(int index, bool fromBuilt) {
    ++_count;
    KdNode& node = nodes_[index];
    node.level = 0;
    node.left = node.right = node.next = None;
    const engine::Vector3& at3 = fromBuilt ? node.built : node.position;
    auto place = [fromBuilt](const KdNode& n) -> const engine::Vector3& { return fromBuilt ? n.built : n.position; };
    int parent = None;
    for (int at = _root; at != None;) {
        parent = at;
        const KdNode& p = nodes_[at];
        const int axis = Axis(p.level);
        // Smaller goes left, equal goes right: under a parent at 5, a 3 goes left and a 5 right.
        // The test that links the child below must agree with this one, or it would overwrite an
        // occupied side.
        at = On(at3, axis) < On(place(p), axis) ? p.left : p.right;
    }
    if (_last != None) nodes_[_last].next = index;
    _last = index;
    if (parent == None) {
        // The first node is both the tree's root and the list's head, which is why list walks
        // start at _root.
        _root = index;
        return;
    }
    KdNode& p = nodes_[parent];
    node.level = p.level + 1;
    const int axis = Axis(p.level);
    if (On(place(p), axis) > On(at3, axis))
        p.left = index;
    else
        p.right = index;
}

void KdTree::Flatten() {
    xs_.clear();
    zs_.clear();
    slots_.clear();
    for (int at = _root; at != None; at = nodes_[at].next) {
        const KdNode& n = nodes_[at];
        xs_.push_back(n.dead ? std::numeric_limits<float>::infinity() : n.position.x);
        zs_.push_back(n.position.z);
        slots_.push_back(at);
    }
}

void KdTree::UpdatePositions() {
    // The order does not change, so the list's links stay valid until the shape is linked.
    size_t slot = 0;
    for (int at = _root; at != None; at = nodes_[at].next, ++slot) {
        KdNode& n = nodes_[at];
        Snapshot(n);
        // Freezes the position for the pending relink; RefreshPositions may change `position`
        // before BuildShape runs, but not `built`.
        n.built = n.position;
        xs_[slot] = n.dead ? std::numeric_limits<float>::infinity() : n.position.x;
        zs_[slot] = n.position.z;
    }
    shapeStale_ = _root != None;
}

void KdTree::BuildShape() {
    if (!shapeStale_) return;
    shapeStale_ = false;
    // The order is saved first because _add clears `next` on each node it links.
    for (int at = _root; at != None; at = nodes_[at].next) nodes_[at]._oldRef = nodes_[at].next;
    int at = _root;
    _root = _last = None;
    _count = 0;
    while (at != None) {
        const int next = nodes_[at]._oldRef;
        _add(at, true);
        at = next;
    }
}

// `rate` is in updates per second: 10 lets one through every 0.1 s at most. A negative _LastUpdate
// lets the call through at once.
void KdTree::UpdatePositions(float rate) {
    const float now = engine::Time::time();
    if (_LastUpdate >= 0 && now - _LastUpdate < 1.0f / rate) return;
    _LastUpdate = now;
    UpdatePositions();
}

// Leaves `built` and the tree links alone; only the node data and the flat arrays follow the
// units.
void KdTree::RefreshPositions() {
    size_t slot = 0;
    for (int at = _root; at != None; at = nodes_[at].next, ++slot) {
        KdNode& n = nodes_[at];
        Snapshot(n);
        xs_[slot] = n.dead ? std::numeric_limits<float>::infinity() : n.position.x;
        zs_[slot] = n.position.z;
    }
}

Unit* KdTree::FindInRange(const Unit* asker) const {
    return FindInRange(asker->transform()->position(), asker->sqrAttackRange, asker);
}

// Returns the earliest-added match, not the nearest. Distance is measured on the ground plane
// whatever _just2D says, and a unit exactly at the range counts as inside.
Unit* KdTree::FindInRange(const engine::Vector3& from, float sqrRange, const Unit* except) const {
    // The flat copies decide who is in reach; the node is read only for those.
    auto take = [&](int at) -> Unit* {
        const KdNode& n = nodes_[at];
        // The dead flag comes first, as it also covers nodes whose unit pointer is null.
        if (n.dead || n.unit == except) return nullptr;
        // The copy of the flag may be a frame old; a unit killed since is no target.
        if (!n.component || n.unit->IsDead()) return nullptr;
        return n.unit;
    };
    const size_t count = slots_.size();
    const float* xs = xs_.data();
    const float* zs = zs_.data();
    size_t i = 0;
    constexpr size_t kBlock = 8;
    // Tests eight entries at a time into a bit mask, where bit k stands for entry i + k. If
    // entries 2 and 5 are in reach, near is 4 + 32 = 36; countr_zero gives 2, and clearing the
    // lowest bit leaves 32, which gives 5. Taking the low bits first preserves insertion order.
    for (; i + kBlock <= count; i += kBlock) {
        unsigned near = 0;
        for (size_t k = 0; k < kBlock; ++k) {
            const float dx = xs[i + k] - from.x, dz = zs[i + k] - from.z;
            near |= static_cast<unsigned>(!(dx * dx + dz * dz > sqrRange)) << k;
        }
        for (; near; near &= near - 1)
            if (Unit* u = take(slots_[i + static_cast<size_t>(std::countr_zero(near))])) return u;
    }
    // Handles the remainder: of 19 units, 16 go through the blocks and 3 through here.
    for (; i < count; ++i) {
        const float dx = xs[i] - from.x, dz = zs[i] - from.z;
        if (dx * dx + dz * dz > sqrRange) continue;
        if (Unit* u = take(slots_[i])) return u;
    }
    return nullptr;
}

Unit* KdTree::FindClosest(const engine::Vector3& position) {
    if (_root == None) return nullptr;
    BuildShape();
    // A node is queued at most once, so _count entries are enough. The queue never shrinks; the
    // None fill marks where its used part ends.
    if (static_cast<int>(_open.size()) < _count) _open.resize(_count);
    std::fill(_open.begin(), _open.end(), None);
    _open[0] = _root;
    int pushed = 1;
    float best = std::numeric_limits<float>::max();
    int bestNode = None;
    int visited = 0;
    for (int slot = 0; slot < static_cast<int>(_open.size()) && _open[slot] != None; ++slot) {
        const KdNode& n = nodes_[_open[slot]];
        ++visited;
        const float d = Distance(position, n.position);
        const int axis = Axis(n.level);
        const float s = On(n.position, axis), b = On(position, axis);
        // Follows the rule of _add, where equal values go right, so the side holding the position
        // is queued first.
        const int nearChild = s > b ? n.left : n.right;
        const int farChild = s > b ? n.right : n.left;
        if (nearChild != None && pushed < static_cast<int>(_open.size())) _open[pushed++] = nearChild;
        const float m = std::min(d, best);
        // The far side matters only if the splitting plane is closer than the best find. With a
        // best of 9 (squared), a plane 2 away (4) is crossed and one 4 away (16) is not.
        if (m > (s - b) * (s - b) && farChild != None && pushed < static_cast<int>(_open.size()))
            _open[pushed++] = farChild;
        if (d < best) bestNode = _open[slot];
        best = m;
    }
    // Running average in which each search weighs one hundredth: 10 followed by a search of 110
    // nodes gives (990 + 110) / 100 = 11.
    AverageSearchLength = (AverageSearchLength * 99 + static_cast<float>(visited)) / 100;
    AverageSearchDeep = (AverageSearchDeep * 99 + static_cast<float>(nodes_[bestNode].level)) / 100;
    return nodes_[bestNode].component.get();
}

// Returns the nodes FindClosest left in its queue, in the order it visited them, not sorted by
// distance.
std::vector<Unit*> KdTree::FindClose(const engine::Vector3& position) {
    std::vector<Unit*> out;
    if (_root == None) return out;
    FindClosest(position);
    for (int slot = 0; slot < static_cast<int>(_open.size()) && _open[slot] != None; ++slot)
        out.push_back(nodes_[_open[slot]].component.get());
    return out;
}

// Counts in insertion order by walking the list, so i is not an index into nodes_ and the cost
// grows with i.
Unit* KdTree::operator[](int i) const {
    if (i < 0 || i >= _count)
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection. (" +
                                std::to_string(i) + " of " + std::to_string(_count) + ")");
    int at = _root;
    while (i-- > 0) at = nodes_[at].next;
    return nodes_[at].component.get();
}

// Destroyed units are skipped before `match` is called, so the predicate never receives null.
Unit* KdTree::Find(const std::function<bool(Unit*)>& match) const {
    for (int at = _root; at != None; at = nodes_[at].next)
        if (Unit* u = nodes_[at].component.get(); u && match(u)) return u;
    return nullptr;
}

KdTree KdTree::FindAll(const std::function<bool(Unit*)>& match) const {
    KdTree out(_just2D);
    for (int at = _root; at != None; at = nodes_[at].next)
        if (Unit* u = nodes_[at].component.get(); u && match(u)) out.Add(u);
    return out;
}

int KdTree::CountAll(const std::function<bool(Unit*)>& match) const {
    int n = 0;
    for (int at = _root; at != None; at = nodes_[at].next)
        if (Unit* u = nodes_[at].component.get(); u && match(u)) ++n;
    return n;
}

std::vector<Unit*> KdTree::ToList() const {
    std::vector<Unit*> out;
    out.reserve(_count);
    // Destroyed units stay in as null, which keeps the positions equal to those of operator[].
    for (int at = _root; at != None; at = nodes_[at].next) out.push_back(nodes_[at].component.get());
    return out;
}

// Rebuilds list, tree and arrays from the given node indices. Dropped nodes stay in nodes_
// unlinked, so the remaining indices stay valid.
void KdTree::Relink(const std::vector<int>& order) {
    shapeStale_ = false;  // a fresh shape from where everyone is now
    _root = _last = None;
    _count = 0;
    for (int index : order) _add(index);
    Flatten();
}

void KdTree::RemoveAt(int i) {
    if (i < 0 || i >= _count)
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection. (" +
                                std::to_string(i) + " of " + std::to_string(_count) + ")");
    std::vector<int> keep;
    int k = 0;
    for (int at = _root; at != None; at = nodes_[at].next, ++k)
        if (k != i) keep.push_back(at);
    Relink(keep);
}

void KdTree::RemoveAll(const std::function<bool(Unit*)>& match) {
    std::vector<int> keep;
    for (int at = _root; at != None; at = nodes_[at].next) {
        Unit* u = nodes_[at].component.get();
        // Destroyed units are kept, as there is nothing to pass to `match`.
        if (!u || !match(u)) keep.push_back(at);
    }
    Relink(keep);
}

// Unlike Relink, this also empties the node storage, so no index from before may be used
// afterwards.
void KdTree::Clear() {
    nodes_.clear();
    xs_.clear();
    zs_.clear();
    slots_.clear();
    shapeStale_ = false;
    _root = _last = None;
    _count = 0;
}
