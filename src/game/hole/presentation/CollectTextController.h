#pragma once
// Paces the hole's floating texts: values queue up and at most one of each kind (XP, coin,
// gem) is shown per minSpawnTime, so a burst of swallowed soldiers reads as a stream.
#include <deque>
#include <memory>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class CollectText;
class PowerCollecTextSetting;

class CollectTextController : public engine::Component {
    ENGINE_COMPONENT(CollectTextController)
public:
    std::deque<float> xps;
    std::deque<int> coins;
    std::deque<int> gems;
    float lastSpawnTime = 0;
    std::shared_ptr<PowerCollecTextSetting> textSetting;
    engine::Ref<engine::Transform> collectTextHolder;
    // What the texts rise from (the hole); own object when unset.
    engine::Ref<engine::Transform> target;

    // Zero values are ignored.
    void RequestSpawnXp(float xp);
    void RequestSpawnCoin(int coin);
    void RequestSpawnGem(int gem);

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<CollectTextController>& t);

private:
    void Spawn(const std::string& value);
};
