/*
 * Gathers the units and money items already below the object. LevelLoader adds this component to
 * an empty root and fills the lists itself.
 */
#include "game/level/Level.h"

#include "engine/content/Reflection.h"
#include "game/battle/Unit.h"
#include "game/hole/MoneyItem.h"

ENGINE_REGISTER_TYPE(Level)

void Level::Awake() {
    Armies.clear();
    for (Unit* u : GetComponentsInChildren<Unit>()) Armies.emplace_back(u);
    MoneyItems.clear();
    for (MoneyItem* m : GetComponentsInChildren<MoneyItem>()) MoneyItems.emplace_back(m);
}
