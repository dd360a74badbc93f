#pragma once
// A damage carrier the attack handlers arm with the attacker's damage before they fire it.
namespace engine {
class GameObject;
}

class IWeapon {
public:
    virtual ~IWeapon() = default;
    virtual void SetDamage(int damage) = 0;
    // The first component of `go` that is a weapon, or null.
    static IWeapon* Find(const engine::GameObject* go);
};
