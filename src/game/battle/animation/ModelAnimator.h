#pragma once
// The one face a unit's model shows the unit logic: idle, walk, attack, death and victory
// poses, freeze and thaw, the hit flash and the grey of death, and the hit moment of the
// attack (OnAttackEvent), which is when a unit deals its damage. A child of the unit.
//
// Implementations: SimpleAnimator (clips played by the engine's animation player),
// ShaderAnimator (shared baked clips, for crowds of soldiers) and NoAnimator (a model that
// never moves and so never lands a hit).
#include "engine/content/BoundEvent.h"
#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

ENGINE_ENUM(AnimatorType, No = 0, Simple = 1, Optimize = 2)

class ModelAnimator : public engine::Component {
    ENGINE_COMPONENT(ModelAnimator)
public:
    // Playback speed of the attack clip; the unit sets it to Stats.AttackAnimationSpeed.
    float attackSpeed = 1;
    // True from the start of an attack clip until it ends (or the unit clears it).
    bool IsAttacking = false;
    // Raised at the hit moment of the attack clip; the unit listens from its creation.
    engine::BoundEvent OnAttackEvent;

    virtual AnimatorType Type() const = 0;
    virtual void PlayIdle() {}
    virtual void PlayAttack() {}
    virtual void PlayWalk() {}
    virtual void PlayDead() {}
    virtual void PlayWin() {}
    virtual void Freeze() = 0;
    virtual void UnFreeze() = 0;
    virtual void HitEffect() {}
    virtual void MakeGrayScale() {}
    void SetAttackSpeed(float value) { attackSpeed = value; }

    static void Reflect(engine::TypeBuilder<ModelAnimator>& t) {
        t.Field("attackSpeed", &ModelAnimator::attackSpeed).Field("OnAttackEvent", &ModelAnimator::OnAttackEvent);
    }
};
