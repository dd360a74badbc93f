/*
 * Shows the tutorial text at the place its record gives, or hides the box when the record is null.
 */
#include "meta/Tutorial/TutorialContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

void TutorialContent::Reflect(engine::TypeBuilder<TutorialContent>& t) {
    t.Field("txtContent", &TutorialContent::txtContent).Field("bg", &TutorialContent::bg);
}

void TutorialContent::SetData(const TutorialContentData* data) {
    gameObject()->SetActive(data != nullptr);
    if (bg) bg->SetActive(data != nullptr);
    if (!data) return;
    if (txtContent) txtContent->text = data->content;
    // The record gives x and y; the box keeps its own z.
    transform()->setPosition({data->position.x, data->position.y, transform()->position().z});
}

ENGINE_REGISTER_TYPE(TutorialContent)
