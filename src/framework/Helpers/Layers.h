#pragma once
// The physics layer numbers units, attacks and the ground use.

class Layers {
public:
    static constexpr int Ground = 6;
    static constexpr int Army = 8;
    static constexpr int Enemy = 9;
    static constexpr int CollisionWithArmy = 10;
    static constexpr int ArmyFalling = 13;
    static constexpr int CollisionWithEnemy = 15;
    static constexpr int Fragment = 19;
};
