#pragma once
// Paces the hole's floating texts: values queue up and at most one of each kind (XP, coin,
// gem) is shown per minSpawnTime, so a burst of swallowed soldiers reads as a stream.
#include <deque>
#include <memory>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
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
    // What they must never cover (the hole's clock): they start above it.
    engine::Ref<engine::RectTransform> keepClear;

    // Zero values are ignored.
    void RequestSpawnXp(float xp);
    void RequestSpawnCoin(int coin);
    void RequestSpawnGem(int gem);

    // For `seconds` no text shows (the values wait) and those in flight go: another text
    // (LEVEL UP!) has the space above the hole.
    void Hold(float seconds);

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<CollectTextController>& t);

private:
    void Spawn(const std::string& value);
    float LowestY() const;
    float holdUntil_ = -1;
};
