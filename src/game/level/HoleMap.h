#pragma once
// The board of a hole round. The gameplay scene holds one per HoleMapType (or more).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/graphics/StaticBatch.h"
#include "game/level/HoleMapType.h"

class HoleMap : public engine::Component {
    ENGINE_COMPONENT(HoleMap)
public:
    HoleMapType Type = HoleMapType::Map01;

    // Its scenery never moves: merged for the drawer once (headless nothing happens).
    void Start() override { engine::StaticBatch::Merge(*gameObject()); }

    static void Reflect(engine::TypeBuilder<HoleMap>& t) { t.Field("Type", &HoleMap::Type); }
};
