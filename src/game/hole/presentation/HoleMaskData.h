#pragma once
// Where and how large the tutorial spotlight opens.
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/hole/presentation/HoleMaskType.h"

struct HoleMaskData {
    engine::Vector2 position{0, 0};  // world x, y of the spotlight (screen pixels on a screen canvas)
    engine::Vector2 scale{1, 1};     // local scale x, y of the spotlight
    HoleMaskType holeMaskType = HoleMaskType::Circle;
    float duration = 0;
    engine::Ref<engine::Transform> point;  // when set, its position replaces `position`

    static void Reflect(engine::TypeBuilder<HoleMaskData>& t) {
        t.Field("position", &HoleMaskData::position)
            .Field("scale", &HoleMaskData::scale)
            .Field("holeMaskType", &HoleMaskData::holeMaskType)
            .Field("duration", &HoleMaskData::duration)
            .Field("point", &HoleMaskData::point);
    }
};
