#pragma once
// A squad called by the reinforcements skill. On its first frame every soldier under it is put
// in battle mode, grows from nothing to its own size, joins the army and starts fighting; then
// target finding is rebuilt so the enemies see them at once.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Unit;

class Reinforcements : public engine::Component {
    ENGINE_COMPONENT(Reinforcements)
public:
    static constexpr float GrowSeconds = 0.5f;

    std::vector<engine::Ref<Unit>> armies;
    int ArmyCount() const { return static_cast<int>(armies.size()); }

    static void Reflect(engine::TypeBuilder<Reinforcements>& t);
    void Start() override;
};
