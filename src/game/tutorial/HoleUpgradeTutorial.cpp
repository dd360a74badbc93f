/*
 * Walks the player through the time, size and XP upgrades and marks each as learnt when it is
 * bought. OnStart blocks input, builds the queue and subscribes; each upgrade event then calls
 * PointAtButton, which uses up the queue. When nothing affordable is left, the inherited
 * CompleteTutorial runs OnComplete and sets the profile flag.
 */
#include "game/tutorial/HoleUpgradeTutorial.h"

#include "game/data/Profile.h"
#include "game/hole/upgrades/HoleUpgrade.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"
#include "meta/Tutorial/PopupBlockOperation.h"
#include "meta/Tutorial/PopupTutorial.h"

void HoleUpgradeTutorial::Reflect(engine::TypeBuilder<HoleUpgradeTutorial>& t) {
    t.Inherit<Tutorial>().Method("PointAtButton", &HoleUpgradeTutorial::PointAtButton);
}

bool HoleUpgradeTutorial::IsComplete() const {
    return Profile::Instance().IsHoleUpgradeTutorialComplete();
}
void HoleUpgradeTutorial::SetIsComplete(bool value) {
    Profile::Instance().SetIsHoleUpgradeTutorialComplete(value);
}

void HoleUpgradeTutorial::OnStart() {
    PopupBlockOperation::Show();
    // Time, size, XP, whatever the bar's layout.
    HoleUpgrade *time = nullptr, *size = nullptr, *xp = nullptr;
    // Sorting by type first fixes the teaching order; a type absent from the bar leaves its
    // pointer null and is skipped below.
    for (const auto& upgrade : upgrade_tutorial::BottomBarUpgrades()) {
        if (dynamic_cast<TimerUpgrade*>(upgrade.get())) time = upgrade.get();
        if (dynamic_cast<SizeUpgrade*>(upgrade.get())) size = upgrade.get();
        if (dynamic_cast<XpUpgrade*>(upgrade.get())) xp = upgrade.get();
    }
    const Profile& profile = Profile::Instance();
    _buttonList.clear();
    if (time && !profile.IsTimerUpgradeTutorialComplete()) _buttonList.emplace_back(time);
    if (size && !profile.IsSizeUpgradeTutorialComplete()) _buttonList.emplace_back(size);
    if (xp && !profile.IsXpUpgradeTutorialComplete()) _buttonList.emplace_back(xp);

    // The callbacks hold a Ref and test it, so one that fires after the tutorial is gone does
    // nothing.
    engine::Ref<HoleUpgradeTutorial> self(this);
    // Builds a handler from a Profile setter: it records that upgrade as learnt, then moves the
    // hand on. The last callback below moves on without recording anything.
    auto after = [self](void (Profile::*learnt)(bool)) {
        return [self, learnt] {
            if (!self) return;
            (Profile::Instance().*learnt)(true);
            self->PointAtButton();
        };
    };
    subscriptions_.Add(after(&Profile::SetIsTimerUpgradeTutorialComplete),
                       after(&Profile::SetIsSizeUpgradeTutorialComplete),
                       after(&Profile::SetIsXpUpgradeTutorialComplete), [self] {
                           if (self) self->PointAtButton();
                       });
}

// Skipped buttons are not revisited. If time is too dear but size is affordable, time is dropped,
// size gets the hand and XP stays queued.
void HoleUpgradeTutorial::PointAtButton() {
    while (!_buttonList.empty()) {
        // Copied before the erase, which would invalidate a reference to the front entry.
        engine::Ref<HoleUpgrade> button = _buttonList.front();
        _buttonList.erase(_buttonList.begin());
        if (button && button->CanUpgrade()) {
            upgrade_tutorial::PointAt(*button);
            return;
        }
    }
    PopupTutorial::Dismiss();
    CompleteTutorial();
}

void HoleUpgradeTutorial::OnComplete() {
    subscriptions_.Remove();
    PopupBlockOperation::Dismiss();
}

// Covers a tutorial destroyed before completion, when OnComplete has not removed the
// subscriptions.
void HoleUpgradeTutorial::OnDestroy() {
    subscriptions_.Remove();
}

ENGINE_REGISTER_TYPE(HoleUpgradeTutorial)
