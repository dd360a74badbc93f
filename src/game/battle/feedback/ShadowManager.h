#pragma once
// A blob shadow under every battle unit, from the moment it joins a side until its body is
// hidden; the shadow shrinks as the unit flies up.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Unit;

namespace engine {
class Transform;
}

class ShadowManager : public engine::Component {
    ENGINE_COMPONENT(ShadowManager)
public:
    float MaxHeightScale = 100;  // world height at which a shadow has shrunk to nothing

    struct Entry {
        engine::Ref<Unit> unit;
        engine::Ref<engine::Transform> shadow;
        uint64_t placedAt = 0;  // the unit's transform version the shadow was last placed for
        // The Refs' targets, trusted while the world has destroyed nothing since checkedAt_.
        Unit* unitRaw = nullptr;
        const engine::Transform* unitAt = nullptr;
        engine::Transform* shadowRaw = nullptr;
    };
    // One entry per unit with a shadow (order not kept).
    const std::vector<Entry>& shadowDic() const { return shadows_; }
    engine::Transform* ShadowOf(const Unit* unit) const;

    void Add(Unit* unit);
    void Remove(Unit* unit);

    static void Reflect(engine::TypeBuilder<ShadowManager>& t) {
        t.Field("MaxHeightScale", &ShadowManager::MaxHeightScale);
    }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    std::vector<Entry> shadows_;
    std::unordered_map<int, size_t> index_;  // unit instance id -> entry
    int addedToken_ = 0, deactiveToken_ = 0;
    uint64_t checkedAt_ = 0;
};
