#pragma once
// Small helpers game code in several places calls.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class RangeCollision;
class Unit;
class UnitStats;

class GameUtils {
public:
    // ---- battle helpers; defined with the battle code, which owns these types
    // The avoidance priority a unit's agent takes when its battle starts (lower is more
    // important): 2 for an elite, else 1 for a boss, 80 for a ranged unit, 50 for melee.
    static int GetAgentProperty(const UnitStats& stats);
    // A trigger sphere of 2 x AttackRange on a kinematic body, one unit above the unit, on the
    // layer of the unit's damage objects.
    static RangeCollision* CreateRangeCollision(Unit* unit);
    // The layer of the damage objects a unit sends: 10 for an enemy, 15 for an army unit.
    static int GetCollisionWithEnemyLayer(const Unit* unit);

    // Squared distance on the ground plane: the height is ignored and no root is taken.
    static float SqrtGroundDistance(const engine::Vector3& a, const engine::Vector3& b);

    // Calls `callback` (if set) after `seconds` of game time, on a routine of `owner`; it
    // stops with the owner.
    static engine::Coroutine DelayAction(engine::Component* owner, float seconds,
                                         std::function<void()> callback);
    // Deactivates the owner's object after `seconds` of game time; stop the returned routine
    // to cancel.
    static engine::Coroutine DeactiveGameObjectAfter(engine::Component* owner, float seconds);

    // Whether this frame has a click and whether it lands on UI. Without a touch screen a
    // press of the primary mouse button is the click; with one, a first touch that began or
    // moved this frame. Both outputs start false.
    static void CheckTouchOnUI(bool& isClicked, bool& touchedUI);
    // UI under the current pointer position (the argument is not used): one hit counts unless
    // it is the joystick (tag "Joystick"), two or more always count.
    static bool IsPointerOverUIObject(const engine::Vector2& position);

    // The start velocity that carries a body from `start` to `end` in flightTime seconds
    // under the physics gravity (or the given one): the part across gravity covers the
    // distance evenly, the part along it also makes up the fall of flightTime^2 x g / 2.
    static engine::Vector3 GetLaunchVelocity(float flightTime, const engine::Vector3& start,
                                             const engine::Vector3& end);
    static engine::Vector3 GetLaunchVelocity(float flightTime, const engine::Vector3& start,
                                             const engine::Vector3& end, const engine::Vector3& gravity);

    // A uniform draw between range.x and range.y from the engine's shared generator.
    static float GetRandomInRange(const engine::Vector2& range);
};
