#pragma once
// The real camera and the scene's light. Screen points are pixels of engine::Screen with the
// origin bottom-left; a screen point's z is the distance in front of the camera.
#include "engine/content/Reflection.h"
#include "engine/graphics/Ray.h"

namespace engine {

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    bool orthographic = false;
    float fieldOfView = 60;  // vertical, degrees
    float orthographicSize = 5;  // half the view's height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Cameras draw in ascending depth; the first clears to its background colour.
    float depth = -1;
    // Layers drawn.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Set while a CameraView shows this camera inside the UI: the frame's camera pass leaves
    // it out, and its aspect is the view's.
    bool drawnByUI = false;
    float viewAspect = 0;  // width / height of the view drawn into; 0: the screen's

    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static Camera* main();

    float aspect() const;
    // Right-handed view and GL clip matrices (the world's +z forward becomes view -z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

    static void Reflect(TypeBuilder<Camera>& t);
};

// The one directional light: it shines along its transform's forward.
class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambientColor{0.45f, 0.47f, 0.52f, 1};

    void OnEnable() override;
    void OnDisable() override;
    Vector3 direction() const;

    // The first enabled light; null when none.
    static Light* main();

    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace engine
