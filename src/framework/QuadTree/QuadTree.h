#pragma once
// A point quad tree on a flat square region (height 0 box). A node holding four items splits
// into four quadrants and sends later items down; the items it held stay with it and are not
// seen by radius queries (which read leaves only) until a Clear() and refill, as owners that
// rebuild the tree every frame do. Items are not owned.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/QuadTree/Bounds.h"
#include "framework/QuadTree/IQuadTreePosition.h"

namespace Tavo::QuadTree {

template <class T>
class QuadTree {
    static_assert(std::is_base_of_v<IQuadTreePosition, T>, "quad tree items report a Position");

public:
    static constexpr int QT_NODE_CAPACITY = 4;

    // The region is newBounds flattened to height 0; its x size is taken for both axes.
    explicit QuadTree(Bounds newBounds) : bounds(newBounds) { bounds.size.y = 0; }

    // False when the item lies outside the region (including off its plane).
    bool Insert(T* node) {
        if (!bounds.Contains(node->Position())) return false;
        if (static_cast<int>(dataList.size()) >= QT_NODE_CAPACITY) {
            if (!northWest) Subdivide();
            return InsertIntoQuadrants(node);
        }
        if (!northWest) {
            dataList.push_back(node);
            return true;
        }
        return InsertIntoQuadrants(node);
    }

    // Appends the leaf items within the box around `position` whose distance is strictly less
    // than `radius`; the caller clears `result`.
    void GetDataInRadius(const engine::Vector3& position, float radius, std::vector<T*>& result) const {
        Bounds query(position, engine::Vector3(2 * radius, 0, 2 * radius));
        Collect(query, position, radius, result);
    }

    // Empties the leaves; quadrants stay, and so do the items a node held when it split.
    void Clear() {
        if (!northWest) {
            dataList.clear();
            return;
        }
        northWest->Clear();
        northEast->Clear();
        southWest->Clear();
        southEast->Clear();
    }

    // Visits every node's box, this one first (an editor aid).
    void DrawGizmos(const std::function<void(const Bounds&)>& draw) const {
        draw(bounds);
        if (!northWest) return;
        northWest->DrawGizmos(draw);
        northEast->DrawGizmos(draw);
        southWest->DrawGizmos(draw);
        southEast->DrawGizmos(draw);
    }

    const Bounds& Region() const { return bounds; }
    const std::vector<T*>& Items() const { return dataList; }
    bool IsLeaf() const { return !northWest; }
    QuadTree* NorthWest() const { return northWest.get(); }
    QuadTree* NorthEast() const { return northEast.get(); }
    QuadTree* SouthWest() const { return southWest.get(); }
    QuadTree* SouthEast() const { return southEast.get(); }

private:
    bool InsertIntoQuadrants(T* node) {
        return northWest->Insert(node) || northEast->Insert(node) || southWest->Insert(node) ||
               southEast->Insert(node);
    }

    void Subdivide() {
        const engine::Vector3 c = bounds.center;
        const float q = bounds.size.x / 4;
        const engine::Vector3 half(bounds.size.x / 2, 0, bounds.size.z / 2);
        northWest = std::make_unique<QuadTree>(Bounds({c.x - q, c.y, c.z + q}, half));
        northEast = std::make_unique<QuadTree>(Bounds({c.x + q, c.y, c.z + q}, half));
        southWest = std::make_unique<QuadTree>(Bounds({c.x - q, c.y, c.z - q}, half));
        southEast = std::make_unique<QuadTree>(Bounds({c.x + q, c.y, c.z - q}, half));
    }

    void Collect(const Bounds& query, const engine::Vector3& position, float radius,
                 std::vector<T*>& result) const {
        if (!bounds.Intersects(query)) return;
        if (!northWest) {
            for (T* item : dataList) {
                engine::Vector3 p = item->Position();
                if (query.Contains(p) && glm::length(p - position) < radius) result.push_back(item);
            }
            return;
        }
        northEast->Collect(query, position, radius, result);
        northWest->Collect(query, position, radius, result);
        southEast->Collect(query, position, radius, result);
        southWest->Collect(query, position, radius, result);
    }

    std::vector<T*> dataList;
    T* data = nullptr;  // kept with the node's record; nothing reads it
    std::unique_ptr<QuadTree> northWest, northEast, southWest, southEast;
    Bounds bounds;
};

}  // namespace Tavo::QuadTree
