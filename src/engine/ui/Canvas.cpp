/*
 * Works out how canvases relate to each other and to the screen, and what canvas groups impose on
 * the objects below them. Canvases find their root or sorting canvas by walking up the parents on
 * each call, so nothing cached goes stale when the tree changes. Registration and screen placement
 * go through CanvasSystem, while CanvasScaler supplies the arithmetic from screen size to scale,
 * canvas size and offset. The group queries share one upward walk, ForGroups, and differ in how
 * they combine what it visits.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(Canvas)
ENGINE_REGISTER_TYPE(CanvasScaler)
ENGINE_REGISTER_TYPE(CanvasGroup)
ENGINE_REGISTER_TYPE(GraphicRaycaster)

int SortingLayerValue(const std::string& name) {
    if (name == "Default" || name.empty()) return 0;
    if (name == "Top") return 1;
    // Holds the names already reported, so a bad layer name warns once per run rather than on
    // every lookup. The reset is registered once, when the set is first built.
    static std::set<std::string> warned = [] {
        // Each run warns afresh.
        StaticResets::Register([] { warned.clear(); });
        return std::set<std::string>();
    }();
    if (warned.insert(name).second)
        Debug::LogWarning("Unknown sorting layer \"" + name +
                          "\"; it sorts as \"Default\" (known: Default, Top)");
    return 0;
}

// ============================================================================ Canvas
void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("additionalShaderChannels", &Canvas::additionalShaderChannels);
}

void Canvas::Awake() {
    // This only logs: the canvas stays in place, and rectTransform() returns null for it.
    if (!dynamic_cast<RectTransform*>(transform()))
        Debug::LogError(
            "Canvas on '" + name() +
            "' needs a RectTransform: create its object with engine::CreateUIObject or a UI layout");
}

void Canvas::OnEnable() {
    world()->System<CanvasSystem>().Register(this);
    // Any UI brings pointer handling with it.
    world()->System<EventSystem>();
}
void Canvas::OnDisable() {
    world()->System<CanvasSystem>().Unregister(this);
}
void Canvas::OnTransformParentChanged() {
    // A new parent can turn a root canvas into a nested one or the reverse, so screen placement is
    // brought up to date at once.
    if (isActiveAndEnabled()) world()->System<CanvasSystem>().SyncScreen();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Does not stop at the first hit: each enabled canvas found higher up replaces the last, so
    // the topmost one remains, or this canvas if there is none.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) root = cv;
    return const_cast<Canvas*>(root);
}

const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting) return this;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) {
                if (cv->overrideSorting || cv->isRootCanvas()) return cv;
                // Leaves just the component loop. This ancestor's canvas is nested and does not
                // override sorting, so the search goes on with the next parent.
                break;
            }
    return this;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // A nested canvas's own scale_ is not consulted.
    return root->scale_;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void Canvas::ForceUpdateCanvases() {
    World::Get().System<CanvasSystem>().SyncScreen();
}

// ============================================================================ CanvasScaler
void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasScaler::ComputeFor(Vector2 ref, ScreenMatchMode mode, float match, float w, float h, float& scale,
                              Vector2& size, Vector2& offset) {
    // Keeps the divisions below away from a zero or negative reference size.
    ref.x = std::max(ref.x, 1.0f);
    ref.y = std::max(ref.y, 1.0f);
    const float sw = w / ref.x, sh = h / ref.y;
    offset = {0, 0};
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = Mathf::Clamp01(match);
            // Blending logarithms makes opposite ratios cancel out: with fits of 0.5 and 2 and a
            // match of 0.5 the scale is 1, where a linear blend would give 1.25.
            scale = std::exp2(Mathf::LerpUnclamped(std::log2(sw), std::log2(sh), m));
            size = {w / scale, h / scale};
            return;
        }
        case ScreenMatchMode::Expand:
            // The canvas is never smaller than the reference: 1080 x 1920 on a 1080 x 2400 screen
            // gives scale 1 and a canvas of 1080 x 2400.
            scale = std::min(sw, sh);
            size = {w / scale, h / scale};
            return;
        case ScreenMatchMode::Shrink:
            // The canvas is never larger than the reference: the same screen gives scale 1.25 and
            // a canvas of 864 x 1920.
            scale = std::max(sw, sh);
            size = {w / scale, h / scale};
            return;
        case ScreenMatchMode::Letterbox:
        default:
            scale = std::min(sw, sh);
            size = ref;
            // Splits the leftover screen pixels evenly between both sides. On that 1080 x 2400
            // screen the scale is 1 and the offset is (0, 240).
            offset = {(w - ref.x * scale) * 0.5f, (h - ref.y * scale) * 0.5f};
            return;
    }
}

void CanvasScaler::Compute(float w, float h, float& scale, Vector2& size, Vector2& offset) const {
    ComputeFor(referenceResolution, screenMatchMode, matchWidthOrHeight, w, h, scale, size, offset);
}

// ============================================================================ CanvasGroup
void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits the live groups from `go` upwards until one ignores its parents; fn returns false to stop.
template <class Fn>
void ForGroups(const GameObject* go, Fn&& fn) {
    // A null object visits no groups, so the queries below return their defaults: alpha 1 and
    // true.
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        // Every button asks every frame: most ancestors have no group, which the object's
        // kept lookup says without a cast per component.
        if (!t->gameObject()->GetComponent<CanvasGroup>()) continue;
        bool stop = false;
        for (auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            if (!fn(*g)) return;
            // Remembered rather than acted on at once, so the other groups on the same object
            // still count before the walk ends. A disabled group is skipped above, and its
            // ignoreParentGroups with it.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    ForGroups(go, [&](const CanvasGroup& g) {
        // Clamped per group, so an alpha above 1 cannot make up for a faded parent; two nested
        // groups at 0.5 give 0.25.
        a *= Mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    // The assignment is also the return value: the first group that forbids interaction ends the
    // walk and leaves ok false.
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}
bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
