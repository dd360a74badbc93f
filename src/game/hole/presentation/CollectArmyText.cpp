#include "game/hole/presentation/CollectArmyText.h"

#include <string>

#include "engine/ui/Text.h"

ENGINE_REGISTER_TYPE(CollectArmyText)

void CollectArmyText::Reflect(engine::TypeBuilder<CollectArmyText>& t) {
    t.Field("gameEvent", &CollectArmyText::gameEvent).Field("text", &CollectArmyText::text);
}

void CollectArmyText::Awake() {
    if (!text) text = GetComponent<engine::Text>();
    // Kept, so the channel we leave is the one we joined even if the field changes.
    registered_ = gameEvent;
    if (registered_) registered_->RegisterListener(this);
}

void CollectArmyText::OnDestroy() {
    if (registered_) registered_->UnregisterListener(this);
    registered_.reset();
}

void CollectArmyText::OnEventRaised(engine::Object*, int sendData) {
    if (engine::Text* label = text.get()) label->text = std::to_string(sendData);
}
