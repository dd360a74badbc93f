/*
 * Cycles a text through its list of entries for as long as its coroutine runs.
 */
#include "game/flow/LoadingText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void LoadingText::Reflect(engine::TypeBuilder<LoadingText>& t) {
    t.Field("mText", &LoadingText::mText)
        .Field("typingDuration", &LoadingText::typingDuration)
        .Field("loopContents", &LoadingText::loopContents);
}

void LoadingText::OnEnable() {
    // Without this, enabling again could leave two loops writing the same text.
    StopAllCoroutines();
    StartCoroutine(Loop());
}

engine::Routine LoadingText::Loop() {
    // An empty list would make the endless loop spin without ever awaiting, freezing the game.
    if (loopContents.empty()) co_return;
    for (;;) {
        for (const std::string& line : loopContents) {
            if (mText) mText->text = line;
            co_await engine::Wait(typingDuration);
        }
    }
}

ENGINE_REGISTER_TYPE(LoadingText)
