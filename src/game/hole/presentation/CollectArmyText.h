#pragma once
// A label showing the number last raised on its event channel.
#include <memory>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/Events/IGameEventListener.h"
#include "framework/Events/IntGameEvent.h"

namespace engine {
class Text;
}

class CollectArmyText : public engine::Component, public Tavo::Events::IGameEventListener<int> {
    ENGINE_COMPONENT(CollectArmyText)
public:
    std::shared_ptr<Tavo::Events::IntGameEvent> gameEvent;
    engine::Ref<engine::Text> text;  // its own unless set

    static void Reflect(engine::TypeBuilder<CollectArmyText>& t);

    // Listens from creation to destruction, so a hidden label is current when it shows.
    void Awake() override;
    void OnDestroy() override;
    void OnEventRaised(engine::Object* sender, int sendData) override;

private:
    std::shared_ptr<Tavo::Events::IntGameEvent> registered_;
};
