/*
 * Plays a model's named clips on the engine's animation player and reports the attack's progress
 * to the unit. Awake hooks the player's events and clip ends, while Start finds the unit and
 * collects the renderers that MakeGrayScale later tints. PlayAttack raises IsAttacking and the end
 * of the attack clip lowers it. Clip names are data, so comparisons use the Attack field and not a
 * fixed name.
 */
#include "game/battle/animation/SimpleAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(SimpleAnimator)

void SimpleAnimator::Reflect(engine::TypeBuilder<SimpleAnimator>& t) {
    t.Inherit<ModelAnimator>()
        .Field("Idle", &SimpleAnimator::Idle)
        .Field("Walk", &SimpleAnimator::Walk)
        .Field("Win", &SimpleAnimator::Win)
        .Field("Dead", &SimpleAnimator::Dead)
        .Field("Attack", &SimpleAnimator::Attack)
        .Field("animancer", &SimpleAnimator::animancer);
}

void SimpleAnimator::Awake() {
    if (!animancer) animancer = GetComponent<engine::AnimationPlayer>();
    engine::AnimationPlayer* p = animancer.get();
    if (!p) return;
    // Only the attack clip's hit moment is a hit; other clips may carry events of their own.
    eventListener_ = p->AddEventListener([this](const engine::AnimationEvent& e) {
        if (e.name == AttackEventName && animancer && animancer->CurrentClip() == Attack)
            OnAttackEvent.Invoke();
    });
    endListener_ = p->AddEndListener([this](const std::string& clip) {
        // The end of another clip must not clear IsAttacking.
        if (clip != Attack) return;
        engine::Debug::Log("end attack");
        IsAttacking = false;
    });
}

void SimpleAnimator::Start() {
    unit = GetComponentInParent<::Unit>();
    skinnedMeshRenderers_.Collect(gameObject());
}

void SimpleAnimator::OnDestroy() {
    // Both listeners capture this object, so they must not outlive it on the player.
    if (engine::AnimationPlayer* p = animancer.get()) {
        p->RemoveListener(eventListener_);
        p->RemoveListener(endListener_);
    }
}

void SimpleAnimator::Play(const std::string& clip) {
    engine::AnimationPlayer* p = animancer.get();
    if (!p) return;
    // Undoes the attack's speed: after an attack at 2, the next walk plays at 1 again.
    p->speed = 1;
    p->CrossFade(clip, fadeDuration);
}

void SimpleAnimator::PlayIdle() {
    Play(Idle);
}
void SimpleAnimator::PlayWalk() {
    Play(Walk);
}
void SimpleAnimator::PlayDead() {
    Play(Dead);
}
void SimpleAnimator::PlayWin() {
    Play(Win);
}

void SimpleAnimator::PlayAttack() {
    IsAttacking = true;
    // An attack may be requested before Start has looked up the unit.
    if (!unit) unit = GetComponentInParent<::Unit>();
    engine::AnimationPlayer* p = animancer.get();
    if (!unit || !p) return;
    p->CrossFade(Attack, fadeDuration);
    // Read from the unit at each attack, not from attackSpeed, so a changed value takes effect
    // with the next attack.
    p->speed = unit->AttackAnimationSpeed;
}

void SimpleAnimator::Freeze() {
    // Disabling the player leaves its speed untouched, so UnFreeze has nothing to restore.
    if (engine::AnimationPlayer* p = animancer.get()) p->setEnabled(false);
}

void SimpleAnimator::UnFreeze() {
    if (engine::AnimationPlayer* p = animancer.get()) p->setEnabled(true);
}

void SimpleAnimator::MakeGrayScale() {
    // Mid grey on a white base, per renderer: the materials stay shared.
    skinnedMeshRenderers_.SetTexture("_BaseMap", WhiteTexture());
    skinnedMeshRenderers_.SetColor("_Color", engine::Color(0.5f, 0.5f, 0.5f, 1));
}
