#pragma once
// Freezes the whole enemy army: snow falls on it, every enemy stops where it stands, and
// freezeTime seconds of real time later everyone then on the enemy side thaws. Each use has
// its own thaw, so a second freeze does not put the first one's thaw off.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/skills/SkillBase.h"

namespace engine {
class ParticleSystem;
}

class FreezeSkill : public SkillBase {
    ENGINE_COMPONENT(FreezeSkill)
public:
    float freezeTime = 5;  // seconds of real time
    engine::Ref<engine::ParticleSystem> snowVFX;
    // Encases each frozen enemy until it thaws (an IceShell root).
    engine::PrefabRef iceShell;

    FreezeSkill() { skillName = SkillName::IceFreeze; }
    void Active() override;

    static void Reflect(engine::TypeBuilder<FreezeSkill>& t);
};

// The ice around a frozen unit: it grows in, and melts away once the unit is no longer frozen.
class IceShell : public engine::Component {
    ENGINE_COMPONENT(IceShell)
public:
    static void Reflect(engine::TypeBuilder<IceShell>&) {}
    void Update() override;
};
