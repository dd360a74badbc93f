#include "game/tutorial/TutorialSwipe.h"

#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleUI.h"
#include "ui/Animations/UIAnimationsController.h"

void TutorialSwipe::Reflect(engine::TypeBuilder<TutorialSwipe>& t) {
    t.Inherit<Tutorial>();
}

bool TutorialSwipe::IsComplete() const {
    return Profile::Instance().IsSwipeTutorialComplete();
}
void TutorialSwipe::SetIsComplete(bool value) {
    Profile::Instance().SetIsSwipeTutorialComplete(value);
}

void TutorialSwipe::OnStart() {
    GameController* gc = GameController::Instance();
    if (gc && gc->UIAnimationsController) gc->UIAnimationsController->HideHomeUIForSetting();
    if (::Hole* hole = gc ? gc->Hole.get() : nullptr) {
        if (hole->holeUI) hole->holeUI->DisableTimePanel();
        hole->SetTime(EndlessTime);
    }
    Unsubscribe();
    // OnNextLevel outlives the scene; the Ref keeps a late call from reaching a dead tutorial.
    engine::Ref<TutorialSwipe> self(this);
    nextLevelToken_ = GameController::OnNextLevel.Add([self] {
        if (self) self->CompleteTutorial();
    });
}

void TutorialSwipe::OnComplete() {
    Unsubscribe();
}

// A retry reloads the scene without a next level: the listener must not stay behind.
void TutorialSwipe::OnDestroy() {
    Unsubscribe();
}

void TutorialSwipe::Unsubscribe() {
    if (nextLevelToken_ == 0) return;
    GameController::OnNextLevel.Remove(nextLevelToken_);
    nextLevelToken_ = 0;
}

ENGINE_REGISTER_TYPE(TutorialSwipe)
