#pragma once
// The animator of one-off models (bosses, the pig): named clips played by the engine's
// animation player with a 0.2 s cross-fade; the attack's "Atk" event is the hit moment.
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/animation/ModelRenderers.h"

class Unit;

class SimpleAnimator : public ModelAnimator {
    ENGINE_COMPONENT(SimpleAnimator)
public:
    static constexpr float fadeDuration = 0.2f;  // seconds, fixed whatever the clip's speed
    static constexpr const char* AttackEventName = "Atk";

    // Clip names in the player's set.
    std::string Idle = "Idle", Walk = "Walk", Win = "Victory", Dead = "Dead", Attack = "Attack";
    engine::Ref<engine::AnimationPlayer> animancer;  // the player on the same object
    engine::Ref<::Unit> unit;                        // found among the parents when it starts

    AnimatorType Type() const override { return AnimatorType::Simple; }
    void PlayIdle() override;
    void PlayWalk() override;
    void PlayAttack() override;
    void PlayDead() override;
    void PlayWin() override;
    // Switches the player off: the pose holds.
    void Freeze() override;
    void UnFreeze() override;
    void MakeGrayScale() override;

    static void Reflect(engine::TypeBuilder<SimpleAnimator>& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Play(const std::string& clip);
    ModelRenderers skinnedMeshRenderers_;
    int eventListener_ = 0, endListener_ = 0;
};
