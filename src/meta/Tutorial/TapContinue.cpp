/*
 * Shows or hides the tap prompt from one record: SetData copies the record, toggles the objects
 * and places the text, and the listener added in Start runs the copied callback on a tap.
 */
#include "meta/Tutorial/TapContinue.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

void TapContinue::Reflect(engine::TypeBuilder<TapContinue>& t) {
    t.Field("bg", &TapContinue::bg)
        .Field("tapText", &TapContinue::tapText)
        .Field("button", &TapContinue::button)
        .Method("ButtonTapToStart", &TapContinue::ButtonTapToStart);
}

void TapContinue::Start() {
    if (button) button->onClick.AddListener([this] { ButtonTapToStart(); });
}

void TapContinue::SetData(const TapContinueData* data) {
    // Null stores an empty record, which drops the old callback, so a later tap runs nothing.
    tapContinueData = data ? *data : TapContinueData{};
    gameObject()->SetActive(data != nullptr);
    if (bg) bg->SetActive(data != nullptr);
    if (data && tapText) tapText->setPosition({data->position.x, data->position.y, tapText->position().z});
}

void TapContinue::ButtonTapToStart() {
    if (tapContinueData.callback) tapContinueData.callback();
}

ENGINE_REGISTER_TYPE(TapContinue)
