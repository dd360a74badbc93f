#pragma once
// The battle's skill buttons teach themselves (the hand on the first ready button, done on the
// first press); this only keeps the flag.
#include "engine/content/Reflection.h"
#include "game/tutorial/Tutorial.h"

class UseSkillTutorial : public Tutorial {
    ENGINE_COMPONENT(UseSkillTutorial)
public:
    bool IsComplete() const override;
    void SetIsComplete(bool value) override;
    void OnStart() override {}
    void OnComplete() override {}

    static void Reflect(engine::TypeBuilder<UseSkillTutorial>& t) { t.Inherit<Tutorial>(); }
};
