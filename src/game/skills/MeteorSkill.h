#pragma once
// A shower of fireballs on the enemy army: each impact point is marked by a warning circle on
// the ground 0.2 s before its fireball is shot at it from high up and to the side.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/skills/SkillBase.h"

namespace engine {
class Transform;
}

class MeteorSkill : public SkillBase {
    ENGINE_COMPONENT(MeteorSkill)
public:
    // With no enemy left the fireballs fall this far around the world origin at most.
    static constexpr float EmptyFieldRadius = 6;
    static constexpr float ZoneLeadSeconds = 0.2f;

    int fireballNumber = 5;
    int damage = 10;           // of each blast
    int fireBallSpeed = 80;    // units per second
    float fireballHeight = 50; // from the impact point to where the fireball starts
    float fireballRadius = 4;  // of the blast, and the warning circle's scale
    engine::PrefabRef fireBall;
    // Its forward points from an impact point back to where the fireball starts.
    engine::Ref<engine::Transform> upFireballDirectionPoint;
    engine::PrefabRef zone;

    MeteorSkill() { skillName = SkillName::Meteor; }
    void Active() override;
    // A random enemy's centre, or a point on the ground within EmptyFieldRadius of the origin.
    engine::Vector3 PickImpactPoint() const;

    static void Reflect(engine::TypeBuilder<MeteorSkill>& t);

private:
    engine::Routine Shower();
};
