/*
 * Lists cameras and lights in the world's GraphicsSystem while they are enabled, and converts
 * points between world, viewport and screen for a camera. The matrices are built from the
 * transform and the lens fields on each call, so a moved camera is right at the next one. The
 * static lookups read the system's lists and return null rather than create the system.
 */
#include "engine/graphics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsSystem.h"

namespace engine {

void Camera::OnEnable() { GraphicsSystem::Add(world()->System<GraphicsSystem>().cameras, this); }
void Camera::OnDisable() { GraphicsSystem::Remove(world()->System<GraphicsSystem>().cameras, this); }

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* g = w->FindSystem<GraphicsSystem>();
    if (!g) return nullptr;
    for (Camera* c : g->cameras)
        if (c->CompareTag("MainCamera")) return c;
    return g->cameras.empty() ? nullptr : g->cameras.front();
}

float Camera::aspect() const {
    if (viewAspect > 0) return viewAspect;
    // Both sizes are cast because Screen gives ints: 1920 / 1080 would otherwise come out as 1.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    // The pose holds position and rotation alone, so the transform's scale doesn't distort the
    // view. The flip is applied last: a point 5 units ahead has local z 5 and view z -5.
    return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 clip = viewProjectionMatrix() * Vector4(world, 1.0f);
    // Behind a perspective camera w is negative and x and y come out mirrored, so callers must
    // check that the returned z is positive.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    Vector3 ndc = Vector3(clip) / w;
    // Measured along forward instead of read from clip space, so it means the same in both
    // projections and can be handed back to ScreenToWorldPoint.
    float depth = glm::dot(world - transform()->position(), transform()->forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    float nx = screen.x / Screen::width() * 2.0f - 1.0f;
    float ny = screen.y / Screen::height() * 2.0f - 1.0f;
    float a = aspect();
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * a, ny * orthographicSize, screen.z};
    } else {
        // Half the view's height at distance 1: with a 90 degree field of view t is 1, so at z =
        // 10 the top edge is 10 units above the axis.
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {nx * t * a * screen.z, ny * t * screen.z, screen.z};
    }
    return transform()->position() + transform()->rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // The caller's z is replaced by the near distance, so the ray starts on the near plane.
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform()->forward());
    return Ray(nearPoint, nearPoint - transform()->position());
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

// ============================================================================ Light
void Light::OnEnable() { GraphicsSystem::Add(world()->System<GraphicsSystem>().lights, this); }
void Light::OnDisable() { GraphicsSystem::Remove(world()->System<GraphicsSystem>().lights, this); }
Vector3 Light::direction() const { return transform()->forward(); }

Light* Light::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* g = w->FindSystem<GraphicsSystem>();
    return g && !g->lights.empty() ? g->lights.front() : nullptr;
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambientColor", &Light::ambientColor);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Camera)
ENGINE_REGISTER_TYPE(engine::Light)
