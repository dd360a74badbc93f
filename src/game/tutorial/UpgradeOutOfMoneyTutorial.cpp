/*
 * Guides the player through the bar's upgrades, cycling the hand from button to button. CanEnter
 * requires something affordable; OnStart blocks input and subscribes, after which each purchase
 * reaches OnUpgraded and either moves the hand or ends the tutorial. Every ending goes through
 * Finish, whose CompleteTutorial call removes the subscriptions and the block.
 */
#include "game/tutorial/UpgradeOutOfMoneyTutorial.h"

#include "game/data/Profile.h"
#include "game/hole/upgrades/HoleUpgrade.h"
#include "meta/Tutorial/PopupBlockOperation.h"
#include "meta/Tutorial/PopupTutorial.h"

void UpgradeOutOfMoneyTutorial::Reflect(engine::TypeBuilder<UpgradeOutOfMoneyTutorial>& t) {
    t.Inherit<Tutorial>().Method("PointAtButton", &UpgradeOutOfMoneyTutorial::PointAtButton);
}

bool UpgradeOutOfMoneyTutorial::IsComplete() const {
    return Profile::Instance().IsUpgradeOutOfMoneyComplete();
}
void UpgradeOutOfMoneyTutorial::SetIsComplete(bool value) {
    Profile::Instance().SetIsUpgradeOutOfMoneyComplete(value);
}

// Replaces the default test, so that input is not blocked when the player can afford nothing.
bool UpgradeOutOfMoneyTutorial::CanEnter() const {
    if (IsComplete()) return false;
    for (const auto& upgrade : upgrade_tutorial::BottomBarUpgrades())
        if (upgrade->CanUpgrade()) return true;
    return false;
}

void UpgradeOutOfMoneyTutorial::OnStart() {
    upgradeCount = 0;
    PopupBlockOperation::Show();
    for (const auto& upgrade : upgrade_tutorial::BottomBarUpgrades()) _buttonList.push_back(upgrade);
    engine::Ref<UpgradeOutOfMoneyTutorial> self(this);
    auto upgraded = [self] {
        if (self) self->OnUpgraded();
    };
    // All three upgrade kinds count alike; the last callback moves the hand without counting a
    // purchase.
    subscriptions_.Add(upgraded, upgraded, upgraded, [self] {
        if (self) self->PointAtButton();
    });
}

void UpgradeOutOfMoneyTutorial::PointAtButton() {
    if (_buttonList.empty()) {
        Finish();
        return;
    }
    // Keeps a saved index within the list before it is used.
    if (_index >= static_cast<int>(_buttonList.size())) _index = 0;
    engine::Ref<HoleUpgrade> button = _buttonList[static_cast<size_t>(_index)];
    // Only the next button is tested: if it is too dear the tutorial ends, even when another is
    // affordable.
    if (!button || !button->CanUpgrade()) {
        Finish();
        return;
    }
    upgrade_tutorial::PointAt(*button);
    // Wraps round: with three buttons the index goes 0, 1, 2, 0. The empty check above keeps the
    // divisor from being zero.
    _index = (_index + 1) % static_cast<int>(_buttonList.size());
}

// The first and second purchases move the hand on; the third finishes.
void UpgradeOutOfMoneyTutorial::OnUpgraded() {
    ++upgradeCount;
    if (upgradeCount < UpgradesToFinish)
        PointAtButton();
    else
        Finish();
}

void UpgradeOutOfMoneyTutorial::Finish() {
    PopupTutorial::Dismiss();
    CompleteTutorial();
    // The next run starts from the first button again.
    _index = 0;
}

void UpgradeOutOfMoneyTutorial::OnComplete() {
    subscriptions_.Remove();
    PopupBlockOperation::Dismiss();
}

// Drops the subscriptions when the object goes away before finishing.
void UpgradeOutOfMoneyTutorial::OnDestroy() {
    subscriptions_.Remove();
}

ENGINE_REGISTER_TYPE(UpgradeOutOfMoneyTutorial)
