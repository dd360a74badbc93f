/*
 * Shows damage as a floating number at a world point. Spawn is static and works through the
 * instance recorded by Awake, taking numbers from its pool.
 */
#include "game/battle/feedback/DamageTextSpawn.h"

#include <string>

#include "engine/core/World.h"

ENGINE_REGISTER_TYPE(DamageTextSpawn)

namespace {
engine::Ref<DamageTextSpawn> instance;
const bool kReset = [] {
    engine::StaticResets::Register([] { instance.reset(); });
    return true;
}();
}  // namespace

DamageTextSpawn* DamageTextSpawn::Instance() {
    return instance.get();
}

void DamageTextSpawn::Awake() {
    instance = this;
}

void DamageTextSpawn::OnDestroy() {
    // A later Awake may have replaced the instance, and destroying the older component must not
    // clear the newer one.
    if (instance == this) instance.reset();
}

void DamageTextSpawn::Spawn(int damage, const engine::Vector3& position, ::Team /*team*/) {
    DamageTextSpawn* self = instance.get();
    if (!self) return;
    if (engine::FloatingNumber* n = self->numbers_.Take(self->damageText, self->transform(), self->capacity))
        n->ShowAtWorld(std::to_string(damage), position);
}
