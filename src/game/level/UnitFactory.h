#pragma once
// Builds units from their templates: "Armies/<id>" for the player's side, "Enemies/<id>Enemy"
// for the arena's defenders. A scene component without state.
#include <string>

#include "engine/core/Component.h"

class Unit;

class UnitFactory : public engine::Component {
    ENGINE_COMPONENT(UnitFactory)
public:
    // A new copy at the scene root. A missing template throws
    // "Not Exist Army in resource : <id>" (with "Enemy" appended for enemies).
    Unit* CreateArmy(const std::string& unitID);
    Unit* CreateEnemy(const std::string& unitID);
};
