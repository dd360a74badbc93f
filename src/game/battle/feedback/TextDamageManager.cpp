/*
 * Shows each hit as a floating number that follows the unit, listening to Unit::OnTakeDamage
 * between OnEnable and OnDisable. Numbers are reused through numbers_ and sit under this
 * component's transform.
 */
#include "game/battle/feedback/TextDamageManager.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(TextDamageManager)

namespace {
engine::Ref<TextDamageManager> instance;
const bool kReset = [] {
    engine::StaticResets::Register([] { instance.reset(); });
    return true;
}();
}  // namespace

TextDamageManager* TextDamageManager::Instance() {
    return instance.get();
}

void TextDamageManager::Awake() {
    instance = this;
}

void TextDamageManager::OnEnable() {
    token_ = Unit::OnTakeDamage.Add([this](Unit* u, int d) { OnTakeDamage(u, d); });
}

void TextDamageManager::OnDisable() {
    Unit::OnTakeDamage.Remove(token_);
    // Zeroed so that OnDestroy, which removes the listener too, does not pass a spent token.
    token_ = 0;
}

void TextDamageManager::OnDestroy() {
    Unit::OnTakeDamage.Remove(token_);
    if (instance == this) instance.reset();
}

void TextDamageManager::OnTakeDamage(Unit* unit, int damage) {
    if (!unit) return;
    engine::Transform* t = unit->transform();
    // The offset from the unit's position to its centre is measured at the hit.
    if (engine::FloatingNumber* n = numbers_.Take(hitDamageNumber, transform(), capacity))
        n->ShowFollowing(std::to_string(damage), t, unit->CenterPositon() - t->position());
}
