#pragma once
// The developer keys, live only in a developer run (--dev) and in tests that add them. Read
// here, in one place, so no gameplay Update polls a key a player could press by accident:
//   Left / Right   step the hole's skin (every skin manager that allows it)
//   P              hand the round over to the battle at once
//   B              during the round: every army unit counts as swallowed, the battle starts
//   H              during the round: 1000 s more on the clock
// With a battle size (--battle N), every round goes straight to a battle of N against N: the
// shipped unit kinds, made by the unit factory, on top of the level's own.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

namespace engine {
class World;
}

class DeveloperKeys : public engine::Component {
    ENGINE_COMPONENT(DeveloperKeys)
public:
    // Adds the keys to `world` on an object that outlives scene loads.
    static DeveloperKeys* Install(engine::World& world, int battleSize = 0);
    // Keys made and not yet destroyed, in any world: none means no search can find any.
    static int LiveCount() { return live_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<DeveloperKeys>& t);

    int battleSize = 0;

private:
    void FillArmy();
    void FillEnemies();
    int enemiesToken_ = -1;
    bool filled_ = false;
    bool counted_ = false;
    static inline int live_ = 0;
};
