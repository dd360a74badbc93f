#pragma once
#include "game/battle/DamageData.h"

// Anything a hit can reach; every hit in the game goes through TakeDamage.
class IDamagable {
public:
    virtual ~IDamagable() = default;
    virtual void TakeDamage(int damage, DamageData data) = 0;
};
