#pragma once
// Decides, each time the home screen is entered, which layout the home UI takes and which
// tutorial or offer fits the player's level and losses on it.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Tutorial;
class UIAnimationsController;

class TutorialManager : public engine::Component {
    ENGINE_COMPONENT(TutorialManager)
public:
    // The first manager created (null once it is destroyed).
    static TutorialManager* Instance();

    engine::Ref<Tutorial> swipeTutorial;
    engine::Ref<Tutorial> holeUpgradeTutorial;
    engine::Ref<Tutorial> useSkillTutorial;
    engine::Ref<Tutorial> upgradeOutOfMoneyTutorial;

    // By the profile's level: 1 the swipe tutorial; 2 the bottom bar and the hole-upgrade
    // tutorial; 3 the bottom bar; 4 ShowUI and the out-of-money tutorial; later ShowUI, then
    // by the losses on this level L: an odd L re-arms and starts the out-of-money tutorial,
    // an even L > 0 (or L <= 0 at level 5) offers the additional powers. A tutorial the level
    // needs and the scene does not set is a std::logic_error naming it.
    void CheckTutorialEnter(UIAnimationsController* controller);
    // The full menu once the free skin was claimed, else only the bottom bar.
    void ShowUI(UIAnimationsController* controller);

    static void Reflect(engine::TypeBuilder<TutorialManager>& t);
    void Awake() override;
    void OnDestroy() override;
};
