/*
 * Keeps a trail's points and works out its width, colour and box. Simulate ages the points, drops
 * the expired ones and then may leave a new one at the back, which keeps the list ordered from
 * oldest to newest.
 */
#include "engine/graphics/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsSystem.h"

namespace engine {

void TrailRenderer::OnEnable() { GraphicsSystem::Add(world()->System<GraphicsSystem>().trails, this); }
void TrailRenderer::OnDisable() { GraphicsSystem::Remove(world()->System<GraphicsSystem>().trails, this); }

void TrailRenderer::Simulate(float scaledDt, float unscaledDt) {
    float dt = useUnscaledTime ? unscaledDt : scaledDt;
    for (auto& p : points_) p.age += dt;
    std::erase_if(points_, [&](const TrailPoint& p) { return p.age >= time; });
    if (!emitting || !transform()) return;
    Vector3 head = transform()->position();
    // Distance is measured from the newest point, not from last frame's position, so slow movement
    // still adds up to a new point.
    if (points_.empty() || glm::length(head - points_.back().position) >= minVertexDistance)
        points_.push_back({head, 0});
}

float TrailRenderer::WidthAt(float age) const {
    // With time 0.4, an age of 0.1 is a quarter of the way, so widths 0.3 to 0 give 0.225. A time
    // of 0 takes the end value instead of dividing by zero.
    return Mathf::Lerp(startWidth, endWidth, time > 0 ? age / time : 1);
}

Color TrailRenderer::ColorAt(float age) const { return Color::Lerp(startColor, endColor, time > 0 ? age / time : 1); }

Bounds TrailRenderer::bounds() const {
    Vector3 head = transform()->position();
    Bounds b(head, Vector3(0));
    for (auto& p : points_) b.Encapsulate(p.position);
    // Extents are half-sizes, so widths of 0.3 and 0 push every side out by 0.15.
    b.extents += Vector3(std::max(startWidth, endWidth) * 0.5f);
    return b;
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Inherit<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("useUnscaledTime", &TrailRenderer::useUnscaledTime);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::TrailRenderer)
