#pragma once
// The short push a hit gives a unit: backwards from where it faces, `force` units per second
// per second for `duration` seconds, through its navigation agent. A second hit during a push
// only makes it last longer (in the first push's direction).
#include <unordered_map>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class NavMeshAgent;
}
class Unit;

struct KnockbackData {
    float time = 0;                  // seconds of push left
    engine::Vector3 force{0, 0, 0};  // added to the velocity per second
};

class KnockbackManager : public engine::Component {
    ENGINE_COMPONENT(KnockbackManager)
public:
    static KnockbackManager* Instance();
    float duration = 0.2f;
    float force = 10;

    void ApplyForce(engine::NavMeshAgent* agent, const engine::Vector3& push);
    // The entry of `agent`, or null.
    const KnockbackData* Find(const engine::NavMeshAgent* agent) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<KnockbackManager>& t) {
        t.Field("duration", &KnockbackManager::duration).Field("force", &KnockbackManager::force);
    }

private:
    struct Entry {
        engine::Ref<engine::NavMeshAgent> agent;
        const engine::NavMeshAgent* key = nullptr;
        KnockbackData data;
        bool settled = false;  // the push ran out and the agent was stilled
    };
    std::vector<Entry> knockbacks;
    std::unordered_map<const engine::NavMeshAgent*, size_t> index_;
    int hitToken_ = 0;
};
