/*
 * Runs the shared start and completion sequences, leaving the content and the stored flag to
 * subclasses.
 */
#include "game/tutorial/Tutorial.h"

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
    t.Field("onStart", &Tutorial::onStart)
        .Field("onComplete", &Tutorial::onComplete)
        .Method("TryStartTutorial", &Tutorial::TryStartTutorial)
        .Method("CompleteTutorial", &Tutorial::CompleteTutorial);
}

bool Tutorial::TryStartTutorial() {
    if (!CanEnter()) return false;
    OnStart();
    onStart.Invoke();
    return true;
}

// During OnComplete the flag is not yet set by this call; onComplete listeners run last and can
// rely on it.
void Tutorial::CompleteTutorial() {
    OnComplete();
    SetIsComplete(true);
    onComplete.Invoke();
}

void Tutorial::SaveDataTutorialComplete() {
    SetIsComplete(true);
}

ENGINE_REGISTER_TYPE(Tutorial)
