#pragma once
// The base of everything the UI draws (Image, Text, the particle emitter): a colour, whether
// it catches pointer ray-casts, and a cross-fade tint that buttons and fades drive.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;
class RectTransform;

// Where a graphic writes its geometry: maps its local points (canvas units, relative to its
// pivot) to screen pixels and appends to the draw list.
class UIDrawContext {
public:
    UIDrawContext(std::vector<UIDrawCommand>& out, const Matrix4x4& localToWorld, float alpha,
                  const WorldToScreenFn* project)
        : out_(out), m_(localToWorld), alpha_(alpha), project_(project) {}

    Vector2 ToScreen(Vector2 local) const;
    // Screen pixels per local unit along y (for text sizes).
    float PixelScale() const;
    // The canvas-group alpha to multiply into every colour.
    float alpha() const { return alpha_; }
    const Matrix4x4& matrix() const { return m_; }
    // Triangles in local coordinates; colours get the group alpha.
    void AddTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb, const Color& cc);
    // Triangles already in screen pixels (alpha still applied).
    void AddScreenTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb,
                           const Color& cc);
    void AddText(UIDrawCommand cmd);
    // A camera's view filling this graphic's local rect.
    void AddCamera(Camera* camera, Vector2 localMin, Vector2 localMax);

private:
    std::vector<UIVertex>& Batch();
    std::vector<UIDrawCommand>& out_;
    Matrix4x4 m_;
    float alpha_;
    const WorldToScreenFn* project_;
};

// Empties a draw list, keeping its vertex buffers for the next one.
void RecycleDrawList(std::vector<UIDrawCommand>& out);

class Graphic : public Component {
public:
    static constexpr const char* StaticTypeName() { return "Graphic"; }
    Color color = Color::White();
    bool raycastTarget = true;
    // Hits on it rank below every other UI hit, so it only takes the touches nothing else
    // takes: a full-screen touch area (the joystick's) never steals a button's tap.
    bool raycastBehindUI = false;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object (null outside any canvas).
    Canvas* canvas() const;

    // Tints towards `target` over `duration` seconds (real time when ignoreTimeScale). The
    // tint multiplies `color` when drawn; useAlpha false keeps the current tint alpha.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color CurrentTint() const;
    // color x tint.
    Color DrawColor() const;

    // Appends this graphic's geometry; called by CollectUIDrawList in drawing order.
    virtual void Populate(UIDrawContext& ctx) = 0;
    // Whether a screen point hits the graphic; the default tests its rect.
    virtual bool HitTest(Vector2 screenPoint) const;

    static void Reflect(TypeBuilder<Graphic>& t);
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;
    int systemIndex_ = -1;
    mutable RectTransform* rect_ = nullptr;
    mutable bool rectLooked_ = false;
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
    bool fadeRealtime_ = true;
};

}  // namespace engine
