#pragma once
// The loaded level: what lies on the hole map. Sits on a root object named after the layout.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/HoleMapType.h"

class Unit;
class MoneyItem;

class Level : public engine::Component {
    ENGINE_COMPONENT(Level)
public:
    ::HoleMapType HoleMapType = ::HoleMapType::Map01;
    std::vector<engine::Ref<Unit>> Armies;           // layout order, minus gem boys already taken
    std::vector<engine::Ref<MoneyItem>> MoneyItems;  // layout order
    bool HasGemBoy = false;
    int TotalPower = 0;  // money items' power, plus the enemies' for a level with a battle
    int TotalCoin = 0;   // money items' coins

    // A level is a bonus level exactly when it has money items.
    bool IsLevelBonus() const { return !MoneyItems.empty(); }
    int ItemCount() const { return static_cast<int>(Armies.size() + MoneyItems.size()); }

    // Takes the units and money items already below the object (a level built in a scene).
    void Awake() override;

    static void Reflect(engine::TypeBuilder<Level>& t) { t.Field("HoleMapType", &Level::HoleMapType); }
};
