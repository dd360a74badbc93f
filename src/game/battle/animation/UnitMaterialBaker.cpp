/*
 * Replaces the materials on a shader-animated unit's model with a set shared by units of the same
 * ID and side. The first such unit builds the set from its renderers and stores it in that side's
 * table; later ones find it there and only have it assigned. Sets are matched to renderers by
 * position, so models under one ID need their renderers collected in the same order.
 */
#include "game/battle/animation/UnitMaterialBaker.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/ShaderAnimator.h"
#include "game/flow/GameController.h"

ENGINE_REGISTER_TYPE(UnitMaterialBaker)

UnitMaterialBaker* UnitMaterialBaker::Instance() {
    GameController* gc = GameController::Instance();
    return gc ? gc->GetComponent<UnitMaterialBaker>() : nullptr;
}

void UnitMaterialBaker::Bake(Unit* unit) {
    if (!unit || !unit->Stats) return;
    auto* animator = unit->GetComponentInChildren<ShaderAnimator>(true);
    if (!animator) return;
    // The unit wakes before its model: collect here rather than rely on the animator's list.
    ModelRenderers renderers;
    renderers.Collect(animator->gameObject());

    auto& table = unit->Team() == Team::Army ? armyMaterialDic : enemyMaterialDic;
    auto it = table.find(unit->ID());
    if (it == table.end()) {
        MaterialSet set;
        // Renderers of one source material share one copy.
        std::map<const engine::Material*, std::shared_ptr<engine::Material>> copies;
        for (int i = 0; i < renderers.count(); ++i) {
            engine::MeshRenderer* r = renderers.at(i);
            const std::shared_ptr<engine::Material> source = r ? r->sharedMaterial() : nullptr;
            // Null is a key of its own here: slots without a renderer or source material share one
            // copy, coloured from the default material. Such slots still get an entry, which keeps
            // set[i] in step with renderers.at(i).
            auto& copy = copies[source.get()];
            if (!copy) {
                copy = templateMeshMaterial ? engine::Material::Instantiate(*templateMeshMaterial)
                                            : std::make_shared<engine::Material>();
                const engine::Material& from = source ? *source : *engine::Material::Default();
                copy->color = from.color;
                copy->setMainTexture(from.mainTexture());
                copy->name = unit->ID() + (unit->Team() == Team::Army ? "/Army/" : "/Enemy/") + from.name;
            }
            set.push_back(copy);
        }
        it = table.emplace(unit->ID(), std::move(set)).first;
    }
    const MaterialSet& set = it->second;
    // Both counts bound the loop because the stored set may come from another unit's model;
    // surplus renderers keep the material they have.
    for (int i = 0; i < renderers.count() && i < static_cast<int>(set.size()); ++i)
        if (engine::MeshRenderer* r = renderers.at(i)) r->setSharedMaterial(set[i]);
}
