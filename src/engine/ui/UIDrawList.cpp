/*
 * Text measuring and the per-frame walk that turns the UI hierarchy into draw commands.
 * CollectUIDrawList empties the list, updates the screen layout, asks the CanvasSystem for its
 * sorting canvases and walks each one's subtree in that order, letting graphics append to the
 * list. A nested canvas that overrides sorting is left out of its parent's walk. The text measurer
 * and font metrics are shared by the whole process, whereas the projection hook belongs to one
 * world.
 */
#include "engine/ui/UIDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// ============================================================================ text metrics
namespace {
TextMeasurer& Measurer() {
    static TextMeasurer m;
    return m;
}
FontMetrics& Metrics() {
    static FontMetrics m;
    return m;
}

// Widths as fractions of the em, close to a sans-serif font.
float ApproxWidth(const std::string& s, float px) {
    float em = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
        if (c >= 0x80) {
            em += 0.6f;
        } else if (c == ' ' ||
                   std::string_view("il.,:;!|'").find(static_cast<char>(c)) != std::string_view::npos) {
            em += 0.28f;
        } else if (std::string_view("fjrt()[]I-").find(static_cast<char>(c)) != std::string_view::npos) {
            em += 0.36f;
        } else if (std::string_view("mwMW").find(static_cast<char>(c)) != std::string_view::npos) {
            em += 0.85f;
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '%') {
            em += 0.62f;
        } else {
            em += 0.52f;
        }
    }
    return em * px;
}
}  // namespace

void SetTextMeasurer(TextMeasurer measurer) {
    Measurer() = std::move(measurer);
}

float MeasureText(const std::string& text, float pixelSize, bool bold) {
    float w = Measurer() ? Measurer()(text, pixelSize) : ApproxWidth(text, pixelSize);
    return bold ? w * 1.05f : w;
}

void SetFontMetrics(const FontMetrics& metrics) {
    Metrics() = metrics;
}
const FontMetrics& GetFontMetrics() {
    return Metrics();
}

void SetUIWorldToScreen(World& world, WorldToScreenFn fn) {
    world.System<CanvasSystem>().worldToScreen = std::move(fn);
}

// ============================================================================ collection
namespace {
struct Collector {
    std::vector<UIDrawCommand>& out;
    // This canvas must not stop its own walk when it overrides sorting, hence the comparison in
    // Visit.
    const Canvas* group;  // the sorting canvas being drawn
    const WorldToScreenFn* project;

    void Visit(const GameObject* go, float alpha) {
        if (!go->activeInHierarchy()) return;
        // One pass over the components: casts are the cost here, and the transform needs none.
        Graphic* graphics[4];
        int n = 0;
        const Component* xf = go->transform();
        for (auto& c : go->components()) {
            if (c.get() == xf || !c->isActiveAndEnabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                if (n < 4) graphics[n++] = g;
            } else if (auto* cg = dynamic_cast<const CanvasGroup*>(c.get())) {
                alpha = (cg->ignoreParentGroups ? 1.0f : alpha) * Mathf::Clamp01(cg->alpha);
            } else if (auto* cv = dynamic_cast<const Canvas*>(c.get());
                       cv && cv != group && cv->overrideSorting) {
                // Populate runs after this loop, so nothing of this object has been drawn yet,
                // whatever the component order. The children are left out too.
                return;  // drawn with its own sorting group
            }
        }
        if (alpha > 0)
            for (int i = 0; i < n; ++i) {
                // By now every CanvasGroup on the object has been applied, even one placed after
                // the graphic.
                UIDrawContext ctx(out, go->transform()->localToWorldMatrix(), alpha, project);
                graphics[i]->Populate(ctx);
            }
        // Children are visited even at alpha 0, since a CanvasGroup with ignoreParentGroups starts
        // again from 1.
        for (const Transform* child : go->transform()->children()) Visit(child->gameObject(), alpha);
    }
};
}  // namespace

void CollectUIDrawList(World& world, std::vector<UIDrawCommand>& out) {
    RecycleDrawList(out);
    CanvasSystem* cs = world.FindSystem<CanvasSystem>();
    if (!cs) return;
    cs->SyncScreen();
    std::vector<const Canvas*> sorted;
    cs->SortingCanvases(sorted);
    const WorldToScreenFn project = [cs](const Vector3& w, Vector2& s) { return cs->Project(w, s); };
    for (const Canvas* c : sorted) {
        const bool worldSpace = c->rootCanvas()->renderMode == RenderMode::WorldSpace;
        const Transform* parent = c->transform()->parent();
        // Starts from the parent's alpha because Visit applies the canvas object's own
        // CanvasGroup; starting at the canvas itself would count that twice.
        float alpha = parent ? CanvasGroup::EffectiveAlpha(parent->gameObject()) : 1.0f;
        Collector col{out, c, worldSpace ? &project : nullptr};
        col.Visit(c->gameObject(), alpha);
    }
}

}  // namespace engine
