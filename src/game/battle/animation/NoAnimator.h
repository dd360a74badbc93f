#pragma once
// A model that never moves: every request is ignored, so its unit never reaches a hit moment.
#include "game/battle/animation/ModelAnimator.h"

class NoAnimator : public ModelAnimator {
    ENGINE_COMPONENT(NoAnimator)
public:
    AnimatorType Type() const override { return AnimatorType::No; }
    void Freeze() override {}
    void UnFreeze() override {}
    static void Reflect(engine::TypeBuilder<NoAnimator>& t) { t.Inherit<ModelAnimator>(); }
};
