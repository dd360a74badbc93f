/*
 * Prepares a world by installing content and physics, then points the popups' sound hooks at the
 * audio manager.
 */
#include "game/flow/GameBootstrap.h"

#include "audio/AudioManager.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "meta/Popups/MetaHooks.h"

namespace GameBootstrap {

namespace {
// The popups' sounds go to whichever audio manager the scene has.
std::function<void()> Sound(void (*play)(AudioManager&)) {
    // The manager is looked up at each play, so the hooks can be installed before one exists and
    // stay silent until then.
    return [play] {
        if (AudioManager* audio = AudioManager::Instance()) play(*audio);
    };
}
}  // namespace

void Install(engine::World& world) {
    engine::Content::Install(world);
    world.System<engine::PhysicsWorld>();
    MetaHooks::PlayRevivePopupSfx = Sound([](AudioManager& a) { a.PlayRevivePopupSfx(); });
    MetaHooks::PlayReviveSfx = Sound([](AudioManager& a) { a.PlayReviveSfx(); });
    MetaHooks::PlaySeparateSfx = Sound([](AudioManager& a) { a.PlaySeparateSfx(); });
}

}  // namespace GameBootstrap
