/*
 * Turns touches into pointer events and ranks the graphics under a point. OnInput drives it:
 * ProcessTouch ray-casts at a touch's position, then presses, releases, or updates hover and drag,
 * and navigation runs last. What a pointer has pressed, entered and may drag is kept in its
 * PointerEventData in pointers_, as Refs, because handlers may destroy those objects. The entry is
 * removed before its release events go out. Handlers receive the very PointerEventData the system
 * goes on working with, so what they change in it takes effect.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

EventSystem::EventSystem(World& world) : world_(world), navigation_(world, *this) {
    // Input must be read before pointers are processed in the same phase.
    world.System<InputSystem>();
    world.System<CanvasSystem>();
}

EventSystem* EventSystem::current() {
    World* w = World::Current();
    return w ? &w->System<EventSystem>() : nullptr;
}

// ============================================================================ ray-casts
namespace {
// The cross product tells which side of an edge p lies on, and p is inside when no two edges
// disagree. For the square (0,0), (2,0), (2,2), (0,2), the point (3,1) gives +2 on the first edge
// and -2 on the second, so it is outside. A zero means p is on the edge's line and decides
// nothing, so the border counts as inside.
bool InsideQuad(const Vector2 q[4], Vector2 p) {
    // Convex quad of either winding.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = c > 0 ? 1 : c < 0 ? -1 : 0;
        if (s == 0) continue;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// True when a is hit before b. After the raycastBehindUI test the keys are those of
// CanvasSystem::SortingCanvases in reverse, so what is drawn last is hit first; a change to one
// order needs the same change in the other.
bool Above(const RaycastResult& a, const RaycastResult& b) {
    if (a.graphic->raycastBehindUI != b.graphic->raycastBehindUI) return b.graphic->raycastBehindUI;
    const bool wa = a.canvas->rootCanvas()->renderMode == RenderMode::WorldSpace;
    const bool wb = b.canvas->rootCanvas()->renderMode == RenderMode::WorldSpace;
    if (wa != wb) return wb;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Hierarchy order compares the canvases first, and the graphics themselves only when both draw
    // with the same canvas.
    if (a.canvas != b.canvas) return CompareHierarchyOrder(a.canvas->transform(), b.canvas->transform()) > 0;
    return CompareHierarchyOrder(a.gameObject->transform(), b.gameObject->transform()) > 0;
}
}  // namespace

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& out) {
    out.clear();
    CanvasSystem& cs = world_.System<CanvasSystem>();
    // Brings the canvases to the current screen size before any graphic is tested against the
    // point.
    cs.SyncScreen();
    const bool anyWorldSpace = cs.hasWorldSpaceCanvas();
    for (Graphic* g : cs.graphics()) {
        if (!g->raycastTarget) continue;
        const Canvas* cv = nullptr;
        // The canvas is needed before the hit test only to tell world-space graphics apart.
        // Without any such canvas the lookup waits until a graphic has been hit.
        if (anyWorldSpace) {
            cv = g->canvas();
            if (!cv) continue;
            if (cv->rootCanvas()->renderMode == RenderMode::WorldSpace) {
                const RectTransform* rt = g->rectTransform();
                if (!rt) continue;
                Vector3 corners[4];
                rt->GetWorldCorners(corners);
                Vector2 q[4];
                bool visible = true;
                // A world-space graphic is tested by its projected corners instead of HitTest. One
                // corner that Project rejects is enough to leave the graphic out, as its outline
                // on the screen would be meaningless.
                for (int i = 0; i < 4 && visible; ++i) visible = cs.Project(corners[i], q[i]);
                if (!visible || !InsideQuad(q, p)) continue;
            } else if (!g->HitTest(p)) {
                continue;
            }
        } else if (!g->HitTest(p)) {
            continue;
        }
        if (!cv && !(cv = g->canvas())) continue;  // not under a canvas: never drawn
        if (!CanvasGroup::BlocksRaycasts(g->gameObject())) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.canvas = cv->sortingCanvas();
        r.screenPosition = p;
        r.sortingLayer = r.canvas->sortingLayerValue();
        r.sortingOrder = r.canvas->sortingOrder;
        out.push_back(r);
    }
    // A tap hits a few graphics: sorted in place, where stable_sort would take a buffer.
    if (out.size() <= 16) {
        // Insertion sort that moves an element only while it is strictly above its neighbour, so
        // ties keep their order just as in the stable_sort branch.
        for (size_t i = 1; i < out.size(); ++i)
            for (size_t j = i; j > 0 && Above(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    } else {
        std::stable_sort(out.begin(), out.end(), Above);
    }
    for (size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPos) {
    std::vector<RaycastResult> out;
    RaycastAll(screenPos, out);
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Vector2 at;
    if (pointerId < 0) {
        at = world_.System<InputSystem>().MousePosition();
    } else {
        const PointerEventData* p = GetPointer(pointerId);
        if (!p) return false;
        at = p->position;
    }
    // Shares scratch_ with ProcessTouch, which has copied its top hit out before it sends any
    // event, so a handler may call this.
    RaycastAll(at, scratch_);
    return !scratch_.empty();
}

// The result points into pointers_ and is valid only until that pointer ends. During the events
// sent by Release the entry is already gone and this returns null.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// ============================================================================ pointers
void EventSystem::OnInput() {
    // Pointers that are down stay in pointers_ while disabled; those whose touch has ended by the
    // time it is enabled again are released by the loop below.
    if (!enabled) return;
    InputSystem& input = world_.System<InputSystem>();
    seen_.clear();
    const int n = input.TouchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = input.GetTouch(i);
        seen_.push_back(t.fingerId);
        ProcessTouch(t);
    }
    // Pointers whose touch vanished without an end (input reset) are released where they are.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen_.begin(), seen_.end(), it->first) != seen_.end()) {
            ++it;
            continue;
        }
        // Copied and erased first, so the loop already holds the next iterator when handlers run.
        // With a null current object, Release sends the up but no click.
        PointerEventData p = it->second;
        it = pointers_.erase(it);
        Release(p, nullptr);
    }
    navigation_.Process();
}

void EventSystem::Register(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}

void EventSystem::Unregister(Selectable* s) {
    std::erase(selectables_, s);
}

void EventSystem::ProcessTouch(const Touch& t) {
    PointerEventData& p = pointers_[t.fingerId];
    p.pointerId = t.fingerId;
    // A new touch has no earlier position to measure from, so its delta starts at zero.
    p.delta = t.phase == TouchPhase::Began ? Vector2(0, 0) : t.position - p.position;
    p.position = t.position;
    p.used = false;
    RaycastAll(t.position, scratch_);
    p.pointerCurrentRaycast = scratch_.empty() ? RaycastResult{} : scratch_.front();
    GameObject* current = p.pointerCurrentRaycast.gameObject;

    if (t.phase == TouchPhase::Began) Press(p, current);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        // Release works on a copy because the map entry, and with it the reference p, is gone
        // after the erase.
        PointerEventData copy = p;
        pointers_.erase(t.fingerId);
        Release(copy, current);
        return;
    }
    // In the frame of the press both calls normally do nothing: Press has already entered the
    // object, and the zero delta starts no drag.
    EnterExit(p, current);
    Drag(p);
}

void EventSystem::Press(PointerEventData& p, GameObject* current) {
    p.eligibleForClick = true;
    p.delta = {0, 0};
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    EnterExit(p, current);

    auto down = [&](IPointerDownHandler& h) { h.OnPointerDown(p); };
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(current, down);
    // With no down handler, the nearest click handler counts as pressed, so that Release can find
    // it again and click it.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(current);

    const float now = static_cast<float>(world_.time().unscaledTime);
    if (pressed && p.pointerPress.get() == pressed && now - p.clickTime < clickRepeatTime)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = pressed;
    p.rawPointerPress = current;

    // Chosen separately from the pressed object, so a press on a button inside a draggable list
    // can still turn into a drag of the list.
    p.pointerDrag = GetEventHandler<IDragHandler>(current);
    if (GameObject* d = p.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Release(PointerEventData& p, GameObject* current) {
    if (GameObject* pressed = p.pointerPress.get()) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
        // The click handler under the pointer now must be the very object that was pressed. If a
        // child took the down and only its parent handles clicks, no click is sent.
        if (p.eligibleForClick && clickHandler == pressed)
            Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    // A press that never became a drag gets no end-drag. The press fields are cleared by now, so
    // OnEndDrag sees no pressed object.
    if (GameObject* d = p.pointerDrag.get(); d && p.dragging)
        Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag = nullptr;
    EnterExit(p, nullptr);
}

void EventSystem::Drag(PointerEventData& p) {
    GameObject* d = p.pointerDrag.get();
    if (!d) return;
    const bool moving = p.delta.x != 0 || p.delta.y != 0;
    // Distance is measured from the press, not from the last frame, so slow movement adds up: from
    // (100,100) to (106,108) is exactly 10 and starts the drag at the default threshold. A handler
    // that clears useDragThreshold in OnInitializePotentialDrag gets the drag on the first
    // movement. OnBeginDrag still sees dragging as false.
    if (!p.dragging && moving &&
        (!p.useDragThreshold || glm::length(p.position - p.pressPosition) >= pixelDragThreshold)) {
        Execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    if (!p.dragging || !moving) return;
    // A drag takes the pointer over from a different pressed object: it gets its up now and
    // no click.
    if (GameObject* pressed = p.pointerPress.get(); pressed && pressed != d) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    // Read again because the handlers above may have destroyed the object or changed pointerDrag.
    // The first drag event follows begin-drag in the same frame.
    if ((d = p.pointerDrag.get())) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::EnterExit(PointerEventData& p, GameObject* newEnter) {
    auto exitAll = [&] {
        // Taken out of p first, so handlers see an empty hovered list and cannot disturb this
        // loop.
        auto hovered = p.hovered;
        p.hovered.clear();
        for (auto& r : hovered)
            if (GameObject* go = r.get())
                Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
        p.pointerEnter = nullptr;
    };
    // This also covers an entered object that has since been destroyed: its surviving ancestors in
    // hovered are exited here and the new chain is entered afresh.
    if (!newEnter || !p.pointerEnter) {
        exitAll();
        if (!newEnter) return;
    }
    GameObject* old = p.pointerEnter.get();
    if (old == newEnter) return;
    // The nearest common ancestor stays entered.
    const Transform* common = nullptr;
    // Moving from Panel/A to Panel/B finds Panel, so A exits, B enters and Panel hears nothing.
    // Objects under different roots have no common ancestor, and both chains are sent in full.
    if (old)
        for (const Transform* t = old->transform(); t && !common; t = t->parent())
            if (newEnter->transform()->IsChildOf(t)) common = t;
    if (old) {
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) {
            GameObject* go = t->gameObject();
            Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
            std::erase_if(p.hovered, [&](const Ref<GameObject>& r) { return r.get() == go || !r; });
        }
    }
    p.pointerEnter = newEnter;
    std::vector<GameObject*> chain;
    // Enter events go from the hit upwards and stop short of the common ancestor, which is already
    // in hovered.
    for (Transform* t = newEnter->transform(); t && t != common; t = t->parent())
        chain.push_back(t->gameObject());
    for (GameObject* go : chain) {
        Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
        p.hovered.emplace_back(go);
    }
}

}  // namespace engine
