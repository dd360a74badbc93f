#pragma once
// What a world needs before the game's content can load: scene files resolved from assets/,
// and the physics settings, whose layer names the templates use.
namespace engine {
class World;
}

namespace GameBootstrap {
void Install(engine::World& world);
}
