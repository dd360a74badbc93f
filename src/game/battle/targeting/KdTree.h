#pragma once
// The units of one side in a k-d tree that also keeps them in insertion order. The battle
// asks it for the earliest-added living unit within reach (FindInRange); the nearest search
// is there for callers who want the closest one.
//
// Nodes live in one array that only grows when units are added, so the per-frame rebuild
// (UpdatePositions) and the queries allocate nothing. Each node keeps a copy of its unit's
// ground position, taken by RefreshPositions and UpdatePositions: nothing moves a unit
// between the battle manager's refresh at the start of its frame and the units' steps.
//
// The range query only reads insertion order, so it scans flat copies of the ground
// positions. The rebuild takes the positions at once but links the shape only when the
// nearest search or an Add next needs it, from those same positions: the battle asks no
// nearest search, and the shape it would get is the same.
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Unit;

class KdTree {
public:
    static constexpr int None = -1;
    struct KdNode {
        engine::Ref<Unit> component;
        Unit* unit = nullptr;  // the same unit, read while its Ref holds
        engine::Vector3 position{0, 0, 0};
        engine::Vector3 built{0, 0, 0};  // the position the tree shape was (or is to be) built from
        bool dead = false;  // copy of the unit's flag; once dead, never alive again
        int level = 0;
        int left = None, right = None;
        int next = None;     // insertion order
        int _oldRef = None;  // scratch link of the rebuild
    };

    explicit KdTree(bool just2D = false) : _just2D(just2D) {}

    int Count() const { return _count; }
    bool IsReadOnly() const { return false; }

    void Add(Unit* unit);
    void AddAll(const std::vector<Unit*>& units);
    template <class List>
    void AddAll(const List& units) {
        for (const auto& u : units) Add(&*u);
    }
    // The first living unit in insertion order, other than `asker`, whose ground distance to
    // it is at most the asker's attack range (the boundary counts); null when none.
    Unit* FindInRange(const Unit* asker) const;
    // The same from a point with a squared reach.
    Unit* FindInRange(const engine::Vector3& from, float sqrRange, const Unit* except = nullptr) const;
    Unit* FindClosest(const engine::Vector3& position);
    // The units the nearest search visited, in visiting order.
    std::vector<Unit*> FindClose(const engine::Vector3& position);
    // Re-reads every unit's position and rebuilds the tree shape; the order stays.
    void UpdatePositions();
    // The same at most `rate` times a second of level time.
    void UpdatePositions(float rate);
    // Re-reads positions and dead flags without touching the tree shape.
    void RefreshPositions();

    // The i-th unit in insertion order; throws std::out_of_range past the end.
    Unit* operator[](int i) const;
    Unit* Find(const std::function<bool(Unit*)>& match) const;
    KdTree FindAll(const std::function<bool(Unit*)>& match) const;
    int CountAll(const std::function<bool(Unit*)>& match) const;
    std::vector<Unit*> ToList() const;
    void RemoveAt(int i);
    void RemoveAll(const std::function<bool(Unit*)>& match);
    void Clear();

    float AverageSearchLength = 0;
    float AverageSearchDeep = 0;

private:
    int Axis(int level) const { return _just2D ? (level % 2 == 0 ? 0 : 2) : level % 3; }
    static float On(const engine::Vector3& p, int axis) { return p[axis]; }
    float Distance(const engine::Vector3& a, const engine::Vector3& b) const;
    // Links `node` into the shape, comparing `position` (or `built`, for a rebuild).
    void _add(int node, bool fromBuilt = false);
    void Snapshot(KdNode& n) const;
    // Links the shape the last UpdatePositions asked for, if it is not linked yet.
    void BuildShape();
    // Re-copies the insertion order and ground positions the range query scans.
    void Flatten();
    // Re-links the given nodes, in order, as a fresh tree.
    void Relink(const std::vector<int>& order);

    std::vector<KdNode> nodes_;
    int _root = None;
    int _last = None;
    int _count = 0;
    bool _just2D = false;
    float _LastUpdate = -1;
    bool shapeStale_ = false;
    std::vector<int> _open;
    // In insertion order, padded to a whole block: ground x and z (+inf for the dead) and
    // the node.
    std::vector<float> xs_, zs_;
    std::vector<int> slots_;
};
