/*
 * Turns pose requests into cross-fades on the engine's animation player and passes the player's
 * events back to the unit. Awake subscribes to the player: an "Atk" event raises OnAttackEvent,
 * and the end of the attack clip clears IsAttacking, which PlayAttack had set. Play remembers the
 * loop it last started so that repeated requests cost nothing. Hit flash and grey bypass the
 * player and go through the collected renderers.
 */
#include "game/battle/animation/ShaderAnimator.h"

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(ShaderAnimator)

void ShaderAnimator::Reflect(engine::TypeBuilder<ShaderAnimator>& t) {
    t.Inherit<ModelAnimator>()
        .Field("animator", &ShaderAnimator::animator)
        .Method("Atk", &ShaderAnimator::Atk);
}

void ShaderAnimator::Awake() {
    if (!animator) animator = GetComponent<engine::AnimationPlayer>();
    renderers_.Collect(gameObject());
    // Listening from creation: a unit may ask for an attack before this first updates.
    if (engine::AnimationPlayer* p = animator.get()) {
        eventListener_ = p->AddEventListener([this](const engine::AnimationEvent& e) {
            if (e.name == "Atk") Atk(e.value);
        });
        endListener_ = p->AddEndListener([this](const std::string& clip) {
            if (clip == Attack) IsAttacking = false;
        });
    }
}

void ShaderAnimator::OnDestroy() {
    if (engine::AnimationPlayer* p = animator.get()) {
        // The player holds the address of a member of this object, so it must be withdrawn, but
        // only while it is still ours.
        if (p->watcher() == &settled_) p->WatchChanges(nullptr);
        p->RemoveListener(eventListener_);
        p->RemoveListener(endListener_);
    }
}

void ShaderAnimator::Play(const char* clip, float speed) {
    // A walker asks for its walk every frame; the player is not touched (a cache miss or two
    // per unit) while the loop it was given still plays at this speed.
    if (settled_ && settledClip_ == clip && settledSpeed_ == speed) return;
    // Cleared first, so a missing player or a clip that does not loop is never trusted, and the
    // next request reaches the player again.
    settled_ = false;
    engine::AnimationPlayer* p = animator.get();
    if (!p) return;
    p->speed = speed;
    p->CrossFade(clip, CROSS_FADE_TIME);
    const engine::BakedClip* playing = p->FindClip(clip);
    if (playing && playing->loop && p->CurrentClip() == clip) {
        p->WatchChanges(&settled_);
        settled_ = true;
        settledClip_ = clip;
        settledSpeed_ = speed;
    }
}

void ShaderAnimator::PlayIdle() {
    Play(Idle, 1);
    currentSpeed = 1;
    currentAnimation = Idle;
}

void ShaderAnimator::PlayWalk() {
    Play(Walk, 1);
    currentSpeed = 1;
    currentAnimation = Walk;
}

void ShaderAnimator::PlayAttack() {
    IsAttacking = true;
    Play(Attack, attackSpeed);
    currentSpeed = attackSpeed;
    currentAnimation = Attack;
}

void ShaderAnimator::PlayWin() {
    Play(Victory, 1);
    currentAnimation = Victory;
}

void ShaderAnimator::PlayDead() {
    Play(Dead, 1);
    currentAnimation = Dead;
}

void ShaderAnimator::Freeze() {
    // Otherwise a walk asked for after the freeze would match the remembered loop, return early
    // and leave the speed at 0.
    settled_ = false;
    if (engine::AnimationPlayer* p = animator.get()) p->speed = 0;
}

void ShaderAnimator::UnFreeze() {
    settled_ = false;
    // An attack playing at 1.5 is frozen at 0 and continues at 1.5, the speed PlayAttack stored.
    if (engine::AnimationPlayer* p = animator.get()) p->speed = currentSpeed;
}

void ShaderAnimator::Atk(float /*dmg*/) {
    OnAttackEvent.Invoke();
}

const engine::BakedClip* ShaderAnimator::GetAttackAnimation() const {
    const engine::AnimationPlayer* p = animator.get();
    return p ? p->FindClip(Attack) : nullptr;
}

void ShaderAnimator::HitEffect() {
    // Without this, a hit 0.03 s after another would go dark at 0.05 s, when the first flash ends,
    // instead of at 0.08 s.
    StopCoroutine(hitRoutine_);
    hitRoutine_ = StartCoroutine(HitFlash());
}

engine::Routine ShaderAnimator::HitFlash() {
    renderers_.SetFloat("_HitIntensity", kHitIntensity);
    co_await engine::Wait(kHitFlashSeconds);
    renderers_.SetFloat("_HitIntensity", 0);
}

void ShaderAnimator::MakeGrayScale() {
    renderers_.SetTexture("_BaseMap", WhiteTexture());
    renderers_.SetFloat("_GrayScale", 1);
}
