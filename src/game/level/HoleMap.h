#pragma once
// The board of a hole round. The gameplay scene holds one per HoleMapType (or more).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "game/level/HoleMapType.h"

class HoleMap : public engine::Component {
    ENGINE_COMPONENT(HoleMap)
public:
    HoleMapType Type = HoleMapType::Map01;

    static void Reflect(engine::TypeBuilder<HoleMap>& t) { t.Field("Type", &HoleMap::Type); }
};
