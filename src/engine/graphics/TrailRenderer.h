#pragma once
// A ribbon left behind a moving object: it keeps a point wherever its transform has moved
// at least minVertexDistance, and each point fades out `time` seconds after it was left.
//
// Prefab fields: "TrailRenderer": { "time": 0.4, "startWidth": 0.3, "endWidth": 0,
//                  "startColor": "#FFE680", "endColor": "#FFE68000", "minVertexDistance": 0.1 }
#include <vector>

#include "engine/graphics/Renderer.h"

namespace engine {

struct TrailPoint {
    Vector3 position{0};
    float age = 0;  // seconds since it was left
};

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer)
public:
    float time = 5;
    float startWidth = 1;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    // While false no new points are left; the old ones still fade.
    bool emitting = true;
    bool useUnscaledTime = false;

    void OnEnable() override;
    void OnDisable() override;
    Bounds bounds() const override;

    void Clear() { points_.clear(); }
    // Points from the oldest to the newest; the head (the transform's position now) is
    // not a point until it has moved far enough.
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_.at(i).position; }
    const std::vector<TrailPoint>& points() const { return points_; }

    // Width and colour at a point of the given age.
    float WidthAt(float age) const;
    Color ColorAt(float age) const;

    void Simulate(float scaledDt, float unscaledDt);

    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    std::vector<TrailPoint> points_;
};

}  // namespace engine
