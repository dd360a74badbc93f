#pragma once
// A bar over a unit showing its health. The fill is a child whose x scale is the fill
// amount, kept flush with the bar's left end; the bar turns to face the main camera.
//
// Bars hear their own unit's hits through one shared listener on Unit::OnTakeDamage (a
// battle of hundreds of bars would otherwise run every bar for every hit).
#include <cstdint>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Unit;

namespace engine {
class Transform;
}

class HealthBar : public engine::Component {
    ENGINE_COMPONENT(HealthBar)
public:
    engine::Ref<Unit> _unit;                   // found among the parents when created
    engine::Ref<engine::Transform> fillImage;  // the bar's fill

    float fillAmount() const { return fillAmount_; }
    void SetFill(float amount);

    static void Reflect(engine::TypeBuilder<HealthBar>& t) { t.Field("fillImage", &HealthBar::fillImage); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Listening bars (for tests of the shared listener).
    static int listeningCount();

private:
    void OnTakeDamage(Unit* unit);
    friend struct HealthBarRoute;
    float fillAmount_ = 1;
    engine::Vector3 fullScale_{1, 1, 1}, fullPosition_{0, 0, 0};
    bool listening_ = false;
    uint64_t facedAt_ = 0;        // the bar's own version when it last turned to the camera
    uint64_t parentFacedAt_ = 0;  // and its parent's
    engine::Quaternion facedFor_{1, 0, 0, 0};
};
