/*
 * Recolours the referenced text with the game settings' disabled colour, and does nothing when no
 * text is set.
 */
#include "meta/Popups/NoThankDisable.h"

#include "engine/ui/Text.h"
#include "game/data/GameSetting.h"

void NoThankDisable::Reflect(engine::TypeBuilder<NoThankDisable>& t) {
    t.Field("mText", &NoThankDisable::mText);
}

void NoThankDisable::Disable() {
    if (mText) mText->color = GameSetting::Instance()->ButtonDisableColor;
}

ENGINE_REGISTER_TYPE(NoThankDisable)
