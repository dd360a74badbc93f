#pragma once
// Small pieces that give the skills' effects their motion.

// The bright part of a skill's effect (a lightning bolt, a blast's fireball): hidden until
// Flash, then shown at full size and shrunk away over `duration`.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

class SkillFlash : public engine::Component {
    ENGINE_COMPONENT(SkillFlash)
public:
    engine::Ref<engine::Transform> target;  // what shows and shrinks
    float duration = 0.25f;                 // seconds of game time
    bool flashOnEnable = false;             // one-shot effects flash as they appear
    // Shrinks on x and z only (a bolt keeps its height as it thins).
    bool thinOnly = false;

    void Flash();
    bool IsShowing() const;

    static void Reflect(engine::TypeBuilder<SkillFlash>& t);
    void Awake() override;
    void OnEnable() override;

private:
    engine::Vector3 fullScale_{1, 1, 1};
    engine::Tween shrink_;
};

// Beats its scale about the size it was made with (a warning circle's throb).
class SkillPulse : public engine::Component {
    ENGINE_COMPONENT(SkillPulse)
public:
    float amount = 0.1f;     // fraction of the size
    float frequency = 12;    // radians per second of game time

    static void Reflect(engine::TypeBuilder<SkillPulse>& t);
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 rest_{1, 1, 1};
    float t_ = 0;
};

// Grows from `from` times its size to its size over `duration` (seconds of game time).
class SkillGrow : public engine::Component {
    ENGINE_COMPONENT(SkillGrow)
public:
    float from = 0;
    float duration = 0.3f;

    static void Reflect(engine::TypeBuilder<SkillGrow>& t);
    void OnEnable() override;
};

// Removes a one-shot effect `seconds` of game time after it appears.
class SelfDestroy : public engine::Component {
    ENGINE_COMPONENT(SelfDestroy)
public:
    float seconds = 2;

    static void Reflect(engine::TypeBuilder<SelfDestroy>& t);
    void Start() override;
};
