#pragma once
// Shows the hole map a level names.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/HoleMap.h"

class HoleMapManager : public engine::Component {
    ENGINE_COMPONENT(HoleMapManager)
public:
    std::vector<engine::Ref<HoleMap>> maps;

    // Every map of that type active, every other inactive.
    void SetMap(HoleMapType type);

    static void Reflect(engine::TypeBuilder<HoleMapManager>& t) { t.Field("maps", &HoleMapManager::maps); }
};
