#include "game/hole/upgrades/CaptionText.h"

#include "engine/ui/Text.h"

ENGINE_REGISTER_TYPE(CaptionText)

void CaptionText::Reflect(engine::TypeBuilder<CaptionText>& t) {
    t.Field("text", &CaptionText::text).Method("SetText", &CaptionText::SetText);
}

// Written before the label wakes (a booster captions itself when it is created), so the
// label is looked up here rather than in Awake.
void CaptionText::SetText(std::string value) {
    if (!text) text = GetComponent<engine::Text>();
    if (engine::Text* label = text.get()) label->text = std::move(value);
}
