#pragma once
// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
//
// Units are canvas units (the 1080 x 1920 reference); the root canvas's transform scales them
// to screen pixels, so world space under a screen-space canvas is screen pixels (origin
// bottom-left).
//   anchorMin / anchorMax  corners of the anchor box, as fractions of the parent's rect
//   pivot                  the point the element rotates and scales about, as a fraction of
//                          its own rect
//   anchoredPosition       the pivot's offset from the anchor reference point (the anchor box
//                          interpolated at the pivot)
//   sizeDelta              the rect's size minus the anchor box's size
// Setting any of them updates the transform's local position at once (and the children's,
// when the size or pivot changes). Moving the transform directly (setPosition, a position
// tween) is picked up too: anchoredPosition follows it. Content that builds a UI object sets
// the transform's rotation and scale, and its position (if at all) before these fields.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/UITypes.h"

namespace engine {

class GameObject;

class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // The rect's corners relative to the anchor box's corners.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors and pivot together (a common preset: all three at the same point).
    void SetAnchorsAndPivot(Vector2 anchor) {
        setAnchorMin(anchor);
        setAnchorMax(anchor);
        setPivot(anchor);
    }
    // Stretches over the whole parent rect.
    void Stretch();

    // The rect in local space: (0, 0) is the pivot.
    Rect rect() const;
    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Converts a world (for screen-space canvases: screen) point to local coordinates
    // (relative to the pivot), through the full transform.
    Vector2 WorldToLocal(Vector2 worldPoint) const;
    bool ContainsWorldPoint(Vector2 worldPoint) const { return rect().Contains(WorldToLocal(worldPoint)); }

    // Recomputes this element's placement from its parent rect (and its children's when its
    // own rect changed). Done automatically; exposed for the canvas.
    void Relayout();

    static void Reflect(TypeBuilder<RectTransform>& t);

    void Awake() override;
    void OnTransformParentChanged() override;

private:
    void PullExternalMove() const;
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};
    // The local position last written by layout and the anchor reference it was based on, to
    // notice when something else moved the transform.
    mutable Vector3 written_{0, 0, 0};
    mutable Vector2 writtenRef_{0, 0};
    mutable bool wroteOnce_ = false;
    // Cached inverse of the world matrix, keyed by the transform's version.
    mutable Matrix4x4 inverse_{1.0f};
    mutable uint64_t inverseVersion_ = 0;
};

// Creates a UI object (with a RectTransform) in the current world, under `parent`.
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);

}  // namespace engine
