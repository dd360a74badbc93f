/*
 * Awake stores the local scale, OnEnable sets it to zero, and a coroutine puts the stored value
 * back one frame later.
 */
#include "ui/Buttons/ResetTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/TrailRenderer.h"

void ResetTrail::Awake() {
    if (!trail) trail = engine::Ref<engine::TrailRenderer>(gameObject()->GetComponent<engine::TrailRenderer>());
    // Has to be read before OnEnable zeroes it, or Restore would bring back 0.
    scale = transform()->localScale();
}

void ResetTrail::OnEnable() {
    transform()->setLocalScale(engine::Vector3(0));
    StartCoroutine(Restore());
}

engine::Routine ResetTrail::Restore() {
    co_await engine::NextFrame();
    transform()->setLocalScale(scale);
}

void ResetTrail::OnDisable() {
    if (trail) trail->Clear();
}

ENGINE_REGISTER_TYPE(ResetTrail)
