#include "game/flow/GameBootstrap.h"

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace GameBootstrap {

void Install(engine::World& world) {
    engine::Content::Install(world);
    world.System<engine::PhysicsWorld>();
}

}  // namespace GameBootstrap
