#pragma once
// A pooled trail that must not streak from where it was last used: hidden for the frame it
// comes back, cleared when it goes.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class TrailRenderer;
}

class ResetTrail : public engine::Component {
    ENGINE_COMPONENT(ResetTrail)
public:
    engine::Ref<engine::TrailRenderer> trail;
    engine::Vector3 scale{1, 1, 1};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<ResetTrail>& t) { t.Field("trail", &ResetTrail::trail); }

private:
    engine::Routine Restore();
};
