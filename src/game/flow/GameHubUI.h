#pragma once
// The home hub's buttons that open the meta screens. The settings are the one built so far.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

class GameHubUI : public engine::Component {
    ENGINE_COMPONENT(GameHubUI)
public:
    engine::Ref<engine::Button> settingButton;

    void ShowPopupSetting();

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<GameHubUI>& t);

private:
    int settingListener_ = 0;
};
