/*
 * Instantiates a unit prefab and checks it before handing it out, so a caller gets a Unit with
 * Stats or an exception. Both public methods differ just in the path they pass to Build.
 */
#include "game/level/UnitFactory.h"

#include <stdexcept>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(UnitFactory)

namespace {
Unit* Build(const std::string& path, const std::string& shownId) {
    if (!engine::Prefab::Exists(path)) throw std::runtime_error("Not Exist Army in resource : " + shownId);
    engine::GameObject* go = engine::Prefab::Instantiate(path);
    Unit* unit = go->GetComponent<Unit>();
    if (!unit) {
        // The copy already stands in the scene, so it is removed before throwing; otherwise each
        // failed call would leave one behind.
        engine::World::Get().DestroyImmediate(go);
        throw std::runtime_error(path + ": the template's root has no Unit component");
    }
    if (!unit->Stats) {
        engine::World::Get().DestroyImmediate(go);
        throw std::runtime_error(path + ": the template's Unit has no \"Stats\" (\"@UnitStats/<id>\")");
    }
    return unit;
}
}  // namespace

Unit* UnitFactory::CreateArmy(const std::string& unitID) {
    return Build("Armies/" + unitID, unitID);
}

Unit* UnitFactory::CreateEnemy(const std::string& unitID) {
    // The suffix goes into both path and message: id "Foo" loads "Enemies/FooEnemy".
    return Build("Enemies/" + unitID + "Enemy", unitID + "Enemy");
}
