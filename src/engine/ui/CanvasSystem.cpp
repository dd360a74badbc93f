/*
 * Tracks the registered canvases and graphics, fits root screen-space canvases to the screen, and
 * puts canvases in drawing order. SyncScreen writes scale, size and position into a canvas's
 * RectTransform and marks the canvas as driven, so the placement can be dropped once it turns
 * world-space or nested. EventSystem::RaycastAll calls it before testing hits, then walks the
 * graphics list and uses Project for world-space ones. CompareHierarchyOrder settles ties both
 * here and in that ray-cast, which keeps hits in step with drawing.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasSystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    SyncScreen();
}
void CanvasSystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
}

void CanvasSystem::Register(Graphic* g) {
    // A graphic carries its own slot number, negative while unregistered, so a repeated call is
    // ignored and removal needs no search.
    if (g->systemIndex_ >= 0) return;
    g->systemIndex_ = static_cast<int>(graphics_.size());
    graphics_.push_back(g);
}
void CanvasSystem::Unregister(Graphic* g) {
    int i = g->systemIndex_;
    if (i < 0 || i >= static_cast<int>(graphics_.size()) || graphics_[i] != g) return;
    // The last graphic fills the hole, so order is not kept: removing A from [A, B, C] leaves [C,
    // B] with C at index 0. The -1 must be written last, because when g is itself the last element
    // the next line stores i back into it.
    graphics_[i] = graphics_.back();
    graphics_[i]->systemIndex_ = i;
    graphics_.pop_back();
    g->systemIndex_ = -1;
}

bool CanvasSystem::hasWorldSpaceCanvas() const {
    for (Canvas* c : canvases_)
        if (c->renderMode == RenderMode::WorldSpace) return true;
    return false;
}

void CanvasSystem::SyncScreen() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (Canvas* c : canvases_) {
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        if (c->renderMode == RenderMode::WorldSpace || !c->isRootCanvas()) {
            // Placed on the screen before it became a world-space (or nested) canvas: its
            // transform is its own again, at unit scale.
            if (c->driven_) {
                c->driven_ = false;
                rt->setLocalScale({1, 1, 1});
            }
            continue;
        }
        c->driven_ = true;
        float scale;
        Vector2 size, offset;
        CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
        if (scaler && scaler->enabled())
            scaler->Compute(w, h, scale, size, offset);
        else
            CanvasScaler::ComputeFor({1080, 1920}, ScreenMatchMode::Letterbox, 0, w, h, scale, size, offset);
        c->scale_ = scale;
        // Values are written only when they differ, so repeated calls on an unchanged screen touch
        // no transform.
        if (rt->localScale() != Vector3(scale, scale, 1)) rt->setLocalScale(Vector3(scale, scale, 1));
        if (rt->anchorMin() != Vector2(0, 0)) rt->setAnchorMin({0, 0});
        if (rt->anchorMax() != Vector2(0, 0)) rt->setAnchorMax({0, 0});
        if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->setPivot({0.5f, 0.5f});
        if (rt->sizeDelta() != size) rt->setSizeDelta(size);
        // The pivot is the centre, so the position is the offset plus half the scaled size: 1080 x
        // 1920 at scale 0.5 with no offset lands at (270, 480).
        Vector2 at = offset + size * scale * 0.5f;
        if (rt->anchoredPosition() != at) rt->setAnchoredPosition(at);
    }
}

namespace {
bool IsWorldSpace(const Canvas* c) {
    return c->rootCanvas()->renderMode == RenderMode::WorldSpace;
}
}  // namespace

void CanvasSystem::SortingCanvases(std::vector<const Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas())) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool wa = IsWorldSpace(a), wb = IsWorldSpace(b);
        if (wa != wb) return wa;  // world-space UI under the screen-space UI
        if (a->sortingLayerValue() != b->sortingLayerValue())
            return a->sortingLayerValue() < b->sortingLayerValue();
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return CompareHierarchyOrder(a->transform(), b->transform()) < 0;
    });
}

bool CanvasSystem::Project(const Vector3& world, Vector2& screen) const {
    if (worldToScreen) return worldToScreen(world, screen);
    if (const Camera* cam = Camera::main()) {
        // The screen point is written even when the result is false, which here means a depth of 0
        // or less.
        Vector3 s = cam->WorldToScreenPoint(world);
        screen = {s.x, s.y};
        return s.z > 0;
    }
    screen = {world.x, world.y};
    return true;
}

int CompareHierarchyOrder(const Transform* a, const Transform* b) {
    if (a == b) return 0;
    auto depth = [](const Transform* t) {
        int d = 0;
        for (; t; t = t->parent()) ++d;
        return d;
    };
    // Lifts the deeper transform to the other's depth, then climbs both together until they share
    // a parent; the order of those two siblings is the answer.
    int da = depth(a), db = depth(b);
    const Transform* x = a;
    const Transform* y = b;
    for (; da > db; --da) x = x->parent();
    // Meeting the other transform during the lift means it is an ancestor, and an ancestor comes
    // before everything below it.
    if (x == b) return 1;  // b is an ancestor of a
    for (; db > da; --db) y = y->parent();
    if (y == a) return -1;
    // Ends at the latest when both are roots, since their parents are then both null.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    if (!x->parent()) return x->gameObject()->GetInstanceID() < y->gameObject()->GetInstanceID() ? -1 : 1;
    for (const Transform* s : x->parent()->children()) {
        if (s == x) return -1;
        if (s == y) return 1;
    }
    return 0;
}

}  // namespace engine
