/*
 * Writes a prefixed integer into a text component, which is looked up on the own object when first
 * needed and then kept.
 */
#include "ui/Buttons/TextModifierBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void TextModifierBehaviour::Reflect(engine::TypeBuilder<TextModifierBehaviour>& t) {
    t.Field("mText", &TextModifierBehaviour::mText)
        .Field("leftText", &TextModifierBehaviour::leftText)
        .Method("SetInt", &TextModifierBehaviour::SetInt);
}

void TextModifierBehaviour::SetInt(int number) {
    if (!mText) mText = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
    // Without a text component nothing is shown, and the next call searches again.
    if (mText) mText->text = leftText + std::to_string(number);
}

ENGINE_REGISTER_TYPE(TextModifierBehaviour)
