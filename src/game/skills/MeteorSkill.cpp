/*
 * Runs a coroutine that, for each fireball in turn, picks an impact point, marks it, waits, and
 * then shoots a FireBall at it. The ball receives the skill's damage, radius and speed along with
 * the marker, which it destroys when it bursts.
 */
#include "game/skills/MeteorSkill.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/skills/FireBall.h"

void MeteorSkill::Reflect(engine::TypeBuilder<MeteorSkill>& t) {
    t.Inherit<SkillBase>()
        .Field("fireballNumber", &MeteorSkill::fireballNumber)
        .Field("damage", &MeteorSkill::damage)
        .Field("fireBallSpeed", &MeteorSkill::fireBallSpeed)
        .Field("fireballHeight", &MeteorSkill::fireballHeight)
        .Field("fireballRadius", &MeteorSkill::fireballRadius)
        .Field("fireBall", &MeteorSkill::fireBall)
        .Field("upFireballDirectionPoint", &MeteorSkill::upFireballDirectionPoint)
        .Field("zone", &MeteorSkill::zone);
}

void MeteorSkill::Active() {
    // Returns without waiting for the shower, which carries on as a coroutine.
    StartCoroutine(Shower());
}

engine::Vector3 MeteorSkill::PickImpactPoint() const {
    BattleManager* battle = BattleManager::Instance();
    if (battle && !battle->Enemies().empty()) {
        const auto& enemies = battle->Enemies();
        if (Unit* unit = enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))].get())
            return unit->CenterPositon();
    }
    // Flattening a point of the unit sphere onto the ground can just bring it nearer the origin,
    // so the result stays within EmptyFieldRadius.
    engine::Vector3 p = engine::Random::insideUnitSphere() * EmptyFieldRadius;
    return {p.x, 0, p.z};
}

engine::Routine MeteorSkill::Shower() {
    for (int i = 0; i < fireballNumber; ++i) {
        // Picked anew for each ball, so later balls follow the army as it moves or thins out. Once
        // picked, the point is fixed, and a unit can walk away from it.
        const engine::Vector3 impact = PickImpactPoint();
        // Without a direction point the balls come down steeply from behind the army.
        const engine::Vector3 back = upFireballDirectionPoint ? upFireballDirectionPoint->forward()
                                                              : glm::normalize(engine::Vector3(0.35f, 1, -0.5f));
        // With the default direction and height 50, the ball starts about 42.7 above the impact
        // point, 14.9 along x and 21.3 back along z.
        const engine::Vector3 start = impact + back * fireballHeight;
        engine::GameObject* marker = nullptr;
        if (zone) {
            // The circle lies on the ground under the aim point.
            marker = zone.Instantiate(engine::Vector3(impact.x, 0.05f, impact.z), engine::Quaternion(1, 0, 0, 0));
            marker->transform()->setLocalScale(engine::Vector3(fireballRadius, fireballRadius, fireballRadius));
        }
        // The wait is inside the loop, so balls are shot one after another: five of them take
        // about a second.
        co_await engine::Wait(ZoneLeadSeconds);
        if (!fireBall) continue;
        engine::GameObject* go = fireBall.Instantiate(start, engine::Quaternion(1, 0, 0, 0));
        FireBall* ball = go->GetComponent<FireBall>();
        if (!ball) throw engine::ContentError(fireBall.path(), "", "the fireball template has no FireBall on its root");
        ball->SetDamage(damage);
        ball->SetRadius(fireballRadius);
        // Must be set before Shoot, which turns speed into the ball's velocity; a later change
        // would not affect the flight. At speed 80 from height 50 the ball needs about 0.6 s to
        // arrive.
        ball->speed = static_cast<float>(fireBallSpeed);
        ball->zone = marker;
        ball->Shoot(start, impact);
    }
}

ENGINE_REGISTER_TYPE(MeteorSkill)
