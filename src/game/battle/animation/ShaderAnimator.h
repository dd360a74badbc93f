#pragma once
// The crowd animator: the model's clips come from one baked set shared by every unit of its
// kind, played by the engine's animation player on the same object; per-unit effects go
// through property blocks so the kind's shared materials stay shared.
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/animation/ModelRenderers.h"

class ShaderAnimator : public ModelAnimator {
    ENGINE_COMPONENT(ShaderAnimator)
public:
    static constexpr float CROSS_FADE_TIME = 0.1f;  // seconds
    static constexpr const char* Idle = "Idle";
    static constexpr const char* Walk = "Walk";
    static constexpr const char* Attack = "Attack";
    static constexpr const char* Dead = "Dead";
    static constexpr const char* Victory = "Victory";
    // How long a hit keeps the model lit.
    static constexpr float kHitFlashSeconds = 0.05f;
    static constexpr float kHitIntensity = 0.5f;

    // The player on the same object; its speed is set only through this animator.
    engine::Ref<engine::AnimationPlayer> animator;
    float currentSpeed = 1;
    std::string currentAnimation;

    AnimatorType Type() const override { return AnimatorType::Optimize; }
    void PlayIdle() override;
    void PlayWalk() override;
    void PlayAttack() override;
    void PlayDead() override;
    void PlayWin() override;
    // The pose holds; UnFreeze resumes at the speed of the last idle, walk or attack.
    void Freeze() override;
    void UnFreeze() override;
    void HitEffect() override;
    void MakeGrayScale() override;
    // The hit moment, called by the player's "Atk" event.
    void Atk(float dmg);
    const engine::BakedClip* GetAttackAnimation() const;
    const ModelRenderers& renderers() const { return renderers_; }

    static void Reflect(engine::TypeBuilder<ShaderAnimator>& t);
    void Awake() override;
    void OnDestroy() override;

private:
    void Play(const char* clip, float speed);
    engine::Routine HitFlash();
    engine::Coroutine hitRoutine_;
    ModelRenderers renderers_;
    int eventListener_ = 0, endListener_ = 0;
    // The loop last handed to the player, trusted until the player reports a change.
    bool settled_ = false;
    const char* settledClip_ = nullptr;
    float settledSpeed_ = 0;
};
