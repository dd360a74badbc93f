#pragma once
// What the two upgrade tutorials share: the home screen's upgrade buttons, the upgrade success
// events and the bottom bar's arrival, and pointing the hand at one button.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

class HoleUpgrade;
class UIMoveAnimation;

namespace upgrade_tutorial {

// The bottom bar's upgrade buttons, in the bar's order.
std::vector<engine::Ref<HoleUpgrade>> BottomBarUpgrades();

// Hand and dimmed background on the button (lifted above the blocking popup).
void PointAt(HoleUpgrade& upgrade);

// Listeners on the three upgrade successes and the bottom bar's arrival, removed together.
class Subscriptions {
public:
    ~Subscriptions() { Remove(); }
    void Add(std::function<void()> onTime, std::function<void()> onSize, std::function<void()> onXp,
             std::function<void()> onBarArrived);
    void Remove();

private:
    int time_ = 0, size_ = 0, xp_ = 0, bar_ = 0;
    engine::Ref<UIMoveAnimation> barOwner_;
};

}  // namespace upgrade_tutorial
