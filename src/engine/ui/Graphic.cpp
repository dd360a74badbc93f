/*
 * Turns UI geometry into an ordered list of draw commands and supplies the colour, tint and canvas
 * lookup that graphics share. A graphic's Populate hands local points to UIDrawContext, which maps
 * them to pixels, applies the group alpha and appends to the list. Neighbouring triangles merge
 * into one command, while text and camera views get their own, so list order stays drawing order.
 * A finished list goes through RecycleDrawList, whose vertex buffers feed later batches on the
 * same thread.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ============================================================================ UIDrawContext
Vector2 UIDrawContext::ToScreen(Vector2 local) const {
    // Without a projection function the transformed x and y already count as pixels. A point that
    // fails to project goes far off screen.
    Vector4 w = m_ * Vector4(local.x, local.y, 0, 1);
    if (project_ && *project_) {
        Vector2 s;
        if (!(*project_)(Vector3(w), s)) return {-1e6f, -1e6f};
        return s;
    }
    return {w.x, w.y};
}

float UIDrawContext::PixelScale() const {
    return glm::length(ToScreen({0, 1}) - ToScreen({0, 0}));
}

namespace {
// Vertex buffers of earlier draw lists, reused so a steady UI allocates nothing per frame.
std::vector<std::vector<UIVertex>>& SpareBuffers() {
    // Each thread has its own pool, so no lock is needed.
    static thread_local std::vector<std::vector<UIVertex>> spare;
    return spare;
}
}  // namespace

void RecycleDrawList(std::vector<UIDrawCommand>& out) {
    auto& spare = SpareBuffers();
    for (auto& c : out)
        if (c.vertices.capacity() > 0) {
            // clear() keeps the capacity, which is what makes the buffer worth keeping.
            c.vertices.clear();
            spare.push_back(std::move(c.vertices));
        }
    out.clear();
    // Largest last: the first batch of the next list takes it.
    std::sort(spare.begin(), spare.end(), [](auto& a, auto& b) { return a.capacity() < b.capacity(); });
    // The sort is ascending, so erasing from the front keeps the 64 largest buffers.
    if (spare.size() > 64) spare.erase(spare.begin(), spare.end() - 64);
}

// Only the last command can be extended: joining an earlier batch would draw the new triangles
// beneath text or a camera view added since. The reference holds only until out_ grows again.
std::vector<UIVertex>& UIDrawContext::Batch() {
    if (out_.empty() || out_.back().kind != UIDrawCommand::Kind::Triangles) {
        out_.emplace_back();
        out_.back().kind = UIDrawCommand::Kind::Triangles;
        auto& spare = SpareBuffers();
        if (!spare.empty()) {
            out_.back().vertices = std::move(spare.back());
            spare.pop_back();
        }
    }
    return out_.back().vertices;
}

void UIDrawContext::AddScreenTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb,
                                      const Color& cc) {
    auto& v = Batch();
    auto fade = [&](Color k) {
        k.a *= alpha_;
        return k;
    };
    v.push_back({a, fade(ca)});
    v.push_back({b, fade(cb)});
    v.push_back({c, fade(cc)});
}

void UIDrawContext::AddTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb,
                                const Color& cc) {
    AddScreenTriangle(ToScreen(a), ToScreen(b), ToScreen(c), ca, cb, cc);
}

void UIDrawContext::AddText(UIDrawCommand cmd) {
    cmd.kind = UIDrawCommand::Kind::Text;
    cmd.color.a *= alpha_;
    out_.push_back(std::move(cmd));
}

void UIDrawContext::AddCamera(Camera* camera, Vector2 localMin, Vector2 localMax) {
    UIDrawCommand cmd;
    cmd.kind = UIDrawCommand::Kind::Camera;
    cmd.camera = camera;
    const Vector2 a = ToScreen(localMin), b = ToScreen(localMax);
    // A mirrored transform can swap the corners, so they are put in order: x from 0 to -10 becomes
    // -10 to 0.
    cmd.rect = Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    out_.push_back(std::move(cmd));
}

// ============================================================================ Graphic
void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget)
        .Field("raycastBehindUI", &Graphic::raycastBehindUI);
}

void Graphic::OnEnable() {
    world()->System<CanvasSystem>().Register(this);
}
void Graphic::OnDisable() {
    world()->System<CanvasSystem>().Unregister(this);
}

// The separate flag lets a null result be remembered too, so the cast runs once per graphic.
RectTransform* Graphic::rectTransform() const {
    // An object keeps its transform for life.
    if (!rectLooked_) {
        rect_ = dynamic_cast<RectTransform*>(transform());
        rectLooked_ = true;
    }
    return rect_;
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (!t->gameObject()->GetComponent<Canvas>()) continue;  // the kept lookup, no casts
        for (auto& c : t->gameObject()->components())
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) return cv;
    }
    return nullptr;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Starting from the tint on show lets a new fade interrupt a running one without a jump. A
    // duration of zero or less makes CurrentTint return the target at once.
    Color from = CurrentTint();
    Color to = target;
    if (!useAlpha) to.a = from.a;
    tintFrom_ = from;
    tintTo_ = to;
    fadeRealtime_ = ignoreTimeScale;
    fadeDuration_ = std::max(0.0f, duration);
    const TimeState& ts = world()->time();
    fadeStart_ = ignoreTimeScale ? ts.unscaledTime : ts.time;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Red, green and blue freeze at their present values, so a colour fade under way stops there.
    Color to = CurrentTint();
    to.a = alpha;
    CrossFadeColor(to, duration, ignoreTimeScale, true);
}

Color Graphic::CurrentTint() const {
    if (fadeDuration_ <= 0 || !world()) return tintTo_;
    const TimeState& ts = world()->time();
    double now = fadeRealtime_ ? ts.unscaledTime : ts.time;
    // The tint is worked out from the clock on demand, with no per-frame update: a 2 s fade begun
    // at 10 gives t = 0.25 at 10.5. Subtracting as doubles before narrowing keeps precision when
    // the clock is large.
    float t = static_cast<float>((now - fadeStart_) / fadeDuration_);
    return Color::Lerp(tintFrom_, tintTo_, t);
}

Color Graphic::DrawColor() const {
    Color t = CurrentTint();
    return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
}

bool Graphic::HitTest(Vector2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(screenPoint);
}

}  // namespace engine
