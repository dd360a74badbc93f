/*
 * Finds the home screen's bottom bar through the game controller, lists the upgrade buttons on it,
 * points the tutorial hand at one of them, and subscribes to upgrade successes and the end of the
 * bar's move. With no controller or bar, the list comes back empty and the bar's event is left
 * out. Subscriptions keeps the id each event hands out, so the same listeners can be taken off
 * later.
 */
#include "game/tutorial/UpgradeTutorialSupport.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameController.h"
#include "game/hole/upgrades/HoleUpgrade.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Animations/UIMoveAnimation.h"

namespace upgrade_tutorial {

namespace {
UIMoveAnimation* BottomBar() {
    GameController* gc = GameController::Instance();
    UIAnimationsController* ui = gc ? gc->UIAnimationsController.get() : nullptr;
    return ui ? ui->BottomMoveAnimation() : nullptr;
}
}  // namespace

std::vector<engine::Ref<HoleUpgrade>> BottomBarUpgrades() {
    std::vector<engine::Ref<HoleUpgrade>> out;
    UIMoveAnimation* bar = BottomBar();
    if (!bar) return out;
    for (const auto& element : bar->Elements()) {
        if (!element) continue;
        // The upgrade may sit on the bar element itself or on an object below it; the element's
        // own is preferred.
        HoleUpgrade* upgrade = element->gameObject()->GetComponent<HoleUpgrade>();
        if (!upgrade) upgrade = element->gameObject()->GetComponentInChildren<HoleUpgrade>();
        if (upgrade) out.emplace_back(upgrade);
    }
    return out;
}

void PointAt(HoleUpgrade& upgrade) {
    engine::Transform* at = upgrade.PointAtPosition();
    if (!at) at = upgrade.transform();
    HandTutData hand{true};
    PopupTutorial::Show(at, &hand, true);
}

void Subscriptions::Add(std::function<void()> onTime, std::function<void()> onSize, std::function<void()> onXp,
                        std::function<void()> onBarArrived) {
    // A repeated Add would otherwise overwrite the old ids and leave their listeners attached for
    // good.
    Remove();
    time_ = TimerUpgrade::OnTimeUpgradeSuccess.Add(std::move(onTime));
    size_ = SizeUpgrade::OnSizeUpgradeSuccess.Add(std::move(onSize));
    xp_ = XpUpgrade::OnXpUpgradeSuccess.Add(std::move(onXp));
    if (UIMoveAnimation* bar = BottomBar()) {
        bar_ = bar->OnMoveCompleted.Add(std::move(onBarArrived));
        // The id means something only to this bar, and the controller may have another one by the
        // time of removal.
        barOwner_ = bar;
    }
}

void Subscriptions::Remove() {
    if (time_) TimerUpgrade::OnTimeUpgradeSuccess.Remove(time_);
    if (size_) SizeUpgrade::OnSizeUpgradeSuccess.Remove(size_);
    if (xp_) XpUpgrade::OnXpUpgradeSuccess.Remove(xp_);
    if (bar_)
        if (UIMoveAnimation* bar = barOwner_.get()) bar->OnMoveCompleted.Remove(bar_);
    // Zero marks "not subscribed", so the destructor's Remove after an explicit one does nothing.
    time_ = size_ = xp_ = bar_ = 0;
    barOwner_.reset();
}

}  // namespace upgrade_tutorial
