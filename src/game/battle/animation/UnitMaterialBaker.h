#pragma once
// One shared set of materials per unit kind and side for shader-animated units: every copy
// starts from the baked-animation template, taking the model's own colours and textures.
// Per-unit effects (hit flash, grey) then go through property blocks, never these materials.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

class Unit;

class UnitMaterialBaker : public engine::Component {
    ENGINE_COMPONENT(UnitMaterialBaker)
public:
    using MaterialSet = std::vector<std::shared_ptr<engine::Material>>;

    std::shared_ptr<engine::Material> templateMeshMaterial;
    // Unit kind id -> the materials of its model's renderers, in renderer order.
    std::map<std::string, MaterialSet> armyMaterialDic;
    std::map<std::string, MaterialSet> enemyMaterialDic;

    // The baker of the scene's game controller; null without one.
    static UnitMaterialBaker* Instance();

    // Gives a shader-animated unit its kind and side's materials (made on the first unit of
    // them); other units are left alone.
    void Bake(Unit* unit);

    static void Reflect(engine::TypeBuilder<UnitMaterialBaker>& t) {
        t.Field("templateMeshMaterial", &UnitMaterialBaker::templateMeshMaterial);
    }
};
