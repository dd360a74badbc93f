/*
 * Lays out a rectangle from anchors, pivot, size delta and anchored position, and writes the
 * result to the transform's local position. Setters change a field and call Relayout, which
 * recomputes the rect and passes a changed one down to child rects. Code may also move the
 * transform directly; the last written position is remembered so that PullExternalMove can turn
 * such a move back into an anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_REGISTER_TYPE(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Property<Vector2>("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .Property<Vector2>("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .Property<Vector2>("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .Property<Vector2>("anchoredPosition", &RectTransform::anchoredPosition,
                           &RectTransform::setAnchoredPosition)
        .Property<Vector2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
}

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
    return World::Get().CreateGameObject(name, parent, std::make_unique<RectTransform>());
}

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect_;
    return {};
}

// The point anchoredPosition is measured from: the pivot's place between the two anchors, in the
// parent's local space. For a parent spanning -100..100, both anchors at 0.25 give -50.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 lo = pr.min() + pr.size() * anchorMin_;
    Vector2 hi = pr.min() + pr.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

void RectTransform::PullExternalMove() const {
    if (!wroteOnce_) return;
    Vector3 lp = localPosition();
    if (lp.x == written_.x && lp.y == written_.y) return;
    // Measured from the reference of the last write, since the parent may have been resized since.
    // With reference 50 and written 60, a move to 75 gives 25.
    anchoredPosition_ = Vector2(lp.x, lp.y) - writtenRef_;
    written_ = lp;
}

void RectTransform::Relayout() {
    PullExternalMove();
    const Rect pr = ParentRect();
    const Vector2 ref = AnchorReference(pr);
    // Anchors 0 and 1 in a 200-wide parent with a size delta of -20 give 180; with pivot 0.5 the
    // rect then starts at -90, as the pivot is the local origin.
    const Vector2 size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
    const Rect nr(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    const Vector3 lp = localPosition();
    const Vector3 want(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z);
    if (want != lp) setLocalPosition(want);
    written_ = want;
    writtenRef_ = ref;
    wroteOnce_ = true;
    if (nr != rect_) {
        // Stored before the loop because the children read it through ParentRect. A move alone
        // leaves it equal and stops here: children are placed relative to this object anyway.
        rect_ = nr;
        for (Transform* c : children())
            if (auto* rc = dynamic_cast<RectTransform*>(c)) rc->Relayout();
    }
}

void RectTransform::Awake() {
    Relayout();
}

void RectTransform::OnTransformParentChanged() {
    // A re-parent that kept the world position moved the local position: the anchored
    // position is then measured from the new parent's anchors. One that kept the local
    // values keeps the anchored position.
    Vector3 lp = localPosition();
    if (wroteOnce_ && (lp.x != written_.x || lp.y != written_.y)) {
        anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference(ParentRect());
        // Marks the move as taken, so the pull inside Relayout does not measure it again from the
        // old parent's reference.
        written_ = lp;
        writtenRef_ = AnchorReference(ParentRect());
    }
    Relayout();
}

Vector2 RectTransform::anchoredPosition() const {
    PullExternalMove();
    return anchoredPosition_;
}

void RectTransform::setAnchorMin(Vector2 v) {
    PullExternalMove();
    // The anchored position and size delta stay as they are, so changing an anchor can move and
    // resize the rect.
    anchorMin_ = v;
    Relayout();
}
void RectTransform::setAnchorMax(Vector2 v) {
    PullExternalMove();
    anchorMax_ = v;
    Relayout();
}
void RectTransform::setPivot(Vector2 v) {
    PullExternalMove();
    pivot_ = v;
    Relayout();
}
void RectTransform::setAnchoredPosition(Vector2 v) {
    // Must come before the assignment: otherwise the pull inside Relayout would find a pending
    // outside move and overwrite v.
    PullExternalMove();
    anchoredPosition_ = v;
    Relayout();
}
void RectTransform::setSizeDelta(Vector2 v) {
    PullExternalMove();
    sizeDelta_ = v;
    Relayout();
}

// Distance of the rect's lower-left corner from the lower-left anchor; offsetMax is the same for
// the upper right.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
void RectTransform::setOffsetMin(Vector2 v) {
    // Read before the size changes, so the opposite corner stays put. With offsets 0 and 100 and
    // pivot 0.5, a new minimum of 20 gives size delta 80 and position 60, and the maximum is still
    // 100.
    Vector2 mx = offsetMax();
    sizeDelta_ = mx - v;
    anchoredPosition_ = v + sizeDelta_ * pivot_;
    Relayout();
}
void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 mn = offsetMin();
    sizeDelta_ = v - mn;
    anchoredPosition_ = mn + sizeDelta_ * pivot_;
    Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    PullExternalMove();
    const int i = static_cast<int>(axis);
    const Rect pr = ParentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    // Solves Relayout's size formula for the delta: 150 wanted across a fully anchored 200-wide
    // parent gives -50.
    sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parentSize;
    Relayout();
}

void RectTransform::Stretch() {
    PullExternalMove();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Relayout();
}

Rect RectTransform::rect() const {
    return rect_;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Matrix4x4& m = localToWorldMatrix();
    const Rect r = rect_;
    // Corners run bottom-left, top-left, top-right, bottom-right in local axes.
    out[0] = Vector3(m * Vector4(r.xMin(), r.yMin(), 0, 1));
    out[1] = Vector3(m * Vector4(r.xMin(), r.yMax(), 0, 1));
    out[2] = Vector3(m * Vector4(r.xMax(), r.yMax(), 0, 1));
    out[3] = Vector3(m * Vector4(r.xMax(), r.yMin(), 0, 1));
}

Vector2 RectTransform::WorldToLocal(Vector2 p) const {
    // The inverse is kept until version() changes, so repeated hit tests on a still rect skip the
    // inversion.
    if (inverseVersion_ != version()) {
        inverse_ = glm::inverse(localToWorldMatrix());
        inverseVersion_ = version();
    }
    Vector4 l = inverse_ * Vector4(p.x, p.y, 0, 1);
    return {l.x, l.y};
}

}  // namespace engine
