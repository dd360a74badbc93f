#pragma once
// Pointer events for the UI. Each frame, right after input, every touch (the mouse counts as
// touch 0) is ray-cast against the UI and turned into events sent to components that
// implement the handler interfaces below:
//   press    enter (to the hit and its ancestors newly under the pointer), then down
//   move     enter/exit as the pointer crosses elements; begin-drag once it has moved
//            pixelDragThreshold pixels from the press, then drag while it moves
//   release  up (to the object that took the down), click (if released over that same
//            object and no drag took over), end-drag, then exit of everything entered
// down, click and drag go to the top-most hit or its nearest ancestor that handles them;
// enter and exit go to every object on the way.
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UINavigation.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // the sorting canvas it draws with
    Vector2 screenPosition{0, 0};
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;  // 0 for the top-most hit
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // took the down (or the click, when nothing took the down)
    Ref<GameObject> rawPointerPress;  // the hit itself
    Ref<GameObject> pointerDrag;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool used = false;
    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class EventSystem : public WorldSystem {
public:
    explicit EventSystem(World& world);
    // The current world's event system (created on first use); null without a world.
    static EventSystem* current();

    void OnInput() override;

    // Every graphic under a screen point that takes ray-casts, top-most first: screen-space
    // over world-space UI, then by sorting layer, sorting order and hierarchy order, except
    // that graphics marked raycastBehindUI come after all the others. Graphics
    // with raycastTarget false or under a CanvasGroup that does not block ray-casts are left out.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPos);
    void RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out);
    // Whether the pointer is over UI now: -1 is the mouse (which follows the first touch),
    // otherwise a touch's finger id.
    bool IsPointerOverGameObject(int pointerId = -1);
    // The live state of a pointer that is down, or null.
    const PointerEventData* GetPointer(int pointerId) const;

    // The keyboard's and gamepad's focus, run after the pointers each frame.
    UINavigation& navigation() { return navigation_; }
    // The enabled Selectables, in the order they were enabled.
    const std::vector<Selectable*>& selectables() const { return selectables_; }
    void Register(Selectable* s);
    void Unregister(Selectable* s);

    // Pointer and focus processing stop while false (ray-casts still answer).
    bool enabled = true;
    float pixelDragThreshold = 10;  // screen pixels
    float clickRepeatTime = 0.3f;   // seconds between presses that count as a double click

    // The nearest object at or above `go` with a live component implementing H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (HasHandler<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    template <class H>
    static bool HasHandler(const GameObject* go) {
        if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
        for (auto& c : go->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }
    // Calls fn on every live component of `go` implementing H; false when there was none.
    template <class H, class Fn>
    static bool Execute(GameObject* go, Fn&& fn) {
        if (!HasHandler<H>(go)) return false;
        // An object has one or two handlers: kept in place, a drag's frame allocates nothing.
        constexpr size_t kInPlace = 4;
        Ref<Component> first[kInPlace];
        std::vector<Ref<Component>> rest;
        size_t n = 0;
        for (auto& c : go->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) {
                if (n < kInPlace)
                    first[n] = Ref<Component>(c.get());
                else
                    rest.emplace_back(c.get());
                ++n;
            }
        auto call = [&](const Ref<Component>& r) {
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
        };
        for (size_t i = 0; i < n && i < kInPlace; ++i) call(first[i]);
        for (auto& r : rest) call(r);
        return true;
    }
    // Execute on the nearest handler at or above `go`; returns the object that handled it.
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }

private:
    void ProcessTouch(const Touch& t);
    void Press(PointerEventData& p, GameObject* current);
    void Release(PointerEventData& p, GameObject* current);
    void Drag(PointerEventData& p);
    void EnterExit(PointerEventData& p, GameObject* newEnter);

    World& world_;
    std::map<int, PointerEventData> pointers_;
    std::vector<RaycastResult> scratch_;
    std::vector<int> seen_;  // OnInput's fingers, kept between frames
    std::vector<Selectable*> selectables_;
    UINavigation navigation_;
};

}  // namespace engine
