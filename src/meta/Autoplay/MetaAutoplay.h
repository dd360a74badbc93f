#pragma once
// The autoplay bot's visits to the home screen's meta screens, through the real input layer:
// once per level, before the round, it spins the prize wheel when a free spin is due and (with
// `shop`) buys the cheapest skin it can afford in the skin shop. The round's bot waits while
// this one is busy. Lives across scene loads beside the round's bot.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class GameController;
class GameHubUI;

class MetaAutoplay : public engine::Component {
    ENGINE_COMPONENT(MetaAutoplay)
public:
    bool shop = true;          // buy skins
    float stepDelay = 0.6f;    // seconds of real time between two taps
    // One line per visit: "Autoplay wheel: level 4, won 100 Gold" / "Autoplay shop: level 4,
    // bought BiNgo for 500 Coin".
    std::function<void(const std::string&)> onReport;
    int spins = 0, purchases = 0;

    // True until this level's visit is over: the round must not start before.
    bool Busy() const { return phase_ != Phase::Done; }

    void Update() override;
    static void Reflect(engine::TypeBuilder<MetaAutoplay>& t) {}

private:
    enum class Phase { Idle, OpenWheel, Spin, WaitSpin, CloseWheel, OpenShop, PickTab, PickItem, Buy, CloseShop, Done };
    void Tap(const engine::Transform* element);
    bool Wait(float seconds);
    void Go(Phase next);
    // The skin to buy: the cheapest the player does not own and can pay for.
    bool ChooseSkin();
    Phase phase_ = Phase::Idle;
    float time_ = 0;
    bool held_ = false;
    engine::Ref<GameController> scene_;
    engine::Ref<GameHubUI> hub_;
    int wantSkin_ = -1;  // SkinType as int
    int wantCategory_ = 0;
    int wantPrice_ = 0;
    bool wantGems_ = false;
    int coinsBefore_ = 0, gemsBefore_ = 0;
    size_t skinsBefore_ = 0;
};
