/*
 * Chooses the home layout and the tutorial or offer from the player's level and loss count.
 * CheckTutorialEnter handles the first four levels by fixed rules and later ones by losses, using
 * ShowUI where the layout depends on the free skin. A single shared reference, claimed in Awake
 * and released in OnDestroy, gives other code access to the manager.
 */
#include "game/tutorial/TutorialManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "game/data/Profile.h"
#include "game/tutorial/Tutorial.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"
#include "ui/Animations/UIAnimationsController.h"

namespace {
engine::Ref<TutorialManager>& InstanceRef() {
    static engine::Ref<TutorialManager> ref = [] {
        // Registered once, on first use. The lambda calls InstanceRef again, so it must run only
        // after this static has finished initialising.
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<TutorialManager>();
    }();
    return ref;
}

// Every kind is content of the scene: a missing one is a fault to fix there, not to pass over.
Tutorial& Require(const engine::Ref<Tutorial>& tutorial, const char* field) {
    if (!tutorial)
        throw std::logic_error(std::string("TutorialManager: the scene sets no ") + field);
    return *tutorial;
}
}  // namespace

TutorialManager* TutorialManager::Instance() {
    return InstanceRef().get();
}

void TutorialManager::Reflect(engine::TypeBuilder<TutorialManager>& t) {
    t.Field("swipeTutorial", &TutorialManager::swipeTutorial)
        .Field("holeUpgradeTutorial", &TutorialManager::holeUpgradeTutorial)
        .Field("useSkillTutorial", &TutorialManager::useSkillTutorial)
        .Field("upgradeOutOfMoneyTutorial", &TutorialManager::upgradeOutOfMoneyTutorial);
}

void TutorialManager::Awake() {
    // The first manager keeps the place; a later one does not replace it.
    if (!InstanceRef()) InstanceRef() = this;
}

void TutorialManager::OnDestroy() {
    // A manager that never held the place must not clear another's reference.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void TutorialManager::CheckTutorialEnter(UIAnimationsController* controller) {
    const Profile& profile = Profile::Instance();
    const int level = profile.Level();
    // Levels 1 to 4 return from their cases, so losses count only from level 5 on.
    switch (level) {
        case 1:
            Require(swipeTutorial, "swipeTutorial").TryStartTutorial();
            return;
        case 2:
            if (controller) controller->ShowBottomOnly();
            Require(holeUpgradeTutorial, "holeUpgradeTutorial").TryStartTutorial();
            return;
        case 3:
            if (controller) controller->ShowBottomOnly();
            return;
        case 4:
            ShowUI(controller);
            Require(upgradeOutOfMoneyTutorial, "upgradeOutOfMoneyTutorial").TryStartTutorial();
            return;
        default:
            break;
    }
    ShowUI(controller);
    // One loss starts the tutorial, two show the powers offer, three start the tutorial again.
    // With no losses, level 5 shows the offer and level 6 only the layout.
    const int lost = profile.NumberLevelLost();
    if (lost <= 0) {
        if (level == 5) UIAdditionalPowersPopup::Show();
    } else if (lost % 2 == 1) {
        // Every other loss brings the player back to the upgrades.
        Tutorial& tutorial = Require(upgradeOutOfMoneyTutorial, "upgradeOutOfMoneyTutorial");
        // The flag from an earlier completion would make TryStartTutorial refuse, so it is cleared
        // first.
        tutorial.SetIsComplete(false);
        tutorial.TryStartTutorial();
    } else {
        UIAdditionalPowersPopup::Show();
    }
}

void TutorialManager::ShowUI(UIAnimationsController* controller) {
    // Without a controller the layout is left alone, while the caller still goes on to its
    // tutorial or offer.
    if (!controller) return;
    if (Profile::Instance().ClaimedFreeSkin())
        controller->EnterMenu();
    else
        controller->ShowBottomOnly();
}

ENGINE_REGISTER_TYPE(TutorialManager)
