#pragma once
// The autoplay bot's visits to the home screen's meta screens, through the real input layer:
// once per level, before the round, it spins the prize wheel when a free spin is due, (with
// `upgrades`) buys hole upgrades, cheapest first, while the coins allow (before a boss, keeping
// the price of one skill card when they cover it), and (with `shop`) buys
// the cheapest skin it can afford in the skin shop. An offer of boosters over the home screen is
// taken when it is free and closed otherwise. The round's bot waits while this one is busy.
// Lives across scene loads beside the round's bot.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/Autoplay/BotFinger.h"

namespace engine {
class Transform;
}
class GameController;
class GameHubUI;
class HoleUpgrade;

class MetaAutoplay : public engine::Component {
    ENGINE_COMPONENT(MetaAutoplay)
public:
    bool shop = true;          // buy skins
    bool upgrades = true;      // buy the size, time and XP upgrades of the coming round
    // Before a boss battle, keep the coins of its cheapest skill card when they cover it.
    bool keepForBossSkill = true;
    float stepDelay = 0.6f;    // seconds of real time between two taps
    // One line per visit: "Autoplay wheel: level 4, won 100 coins" / "Autoplay shop: level 4,
    // bought BiNgo for 500 coins" / "Autoplay upgrades: level 4, size 3, time 2, xp 2 for 240
    // coins".
    std::function<void(const std::string&)> onReport;
    int spins = 0, purchases = 0, upgradesBought = 0;

    // True until this level's visit is over: the round must not start before.
    bool Busy() const { return phase_ != Phase::Done; }

    void Update() override;
    static void Reflect(engine::TypeBuilder<MetaAutoplay>&) {}

private:
    enum class Phase { Idle, OpenWheel, WaitSpin, CloseWheel, Upgrade, OpenShop, PickTab, PickItem, Buy, CloseShop, Done };
    bool Wait(float seconds);
    void Go(Phase next);
    // The skin to buy: the cheapest the player does not own and can pay for.
    bool ChooseSkin();
    // The upgrade button to tap next: the cheapest step the coins cover; null when none is.
    HoleUpgrade* ChooseUpgrade();
    // Coins the upgrades leave alone.
    int SkillReserve() const;
    // Closes (or, when free, takes) an offer popup that covers the home screen; true meanwhile.
    bool AnswerOffer();
    Phase phase_ = Phase::Idle;
    float time_ = 0;
    BotFinger finger_;
    engine::Ref<GameController> scene_;
    engine::Ref<GameHubUI> hub_;
    engine::Ref<GameHubUI> home_;  // the controller's home screen, active or not
    std::vector<engine::Ref<HoleUpgrade>> upgradeButtons_;  // found once per scene
    int wantSkin_ = -1;  // SkinType as int
    int wantCategory_ = 0;
    int wantPrice_ = 0;
    bool wantGems_ = false;
    int coinsBefore_ = 0, gemsBefore_ = 0;
    size_t skinsBefore_ = 0;
    int wheelTries_ = 0;     // taps on the wheel button this visit: a covered button is given up
    bool upgradesDone_ = false;
    int upgradeCoinsBefore_ = 0, upgradeSpent_ = 0, upgradeSteps_ = 0;
};
