#include "game/flow/GameHubUI.h"

#include "engine/ui/Button.h"
#include "meta/Popups/PopupSetting.h"

ENGINE_REGISTER_TYPE(GameHubUI)

void GameHubUI::Reflect(engine::TypeBuilder<GameHubUI>& t) {
    t.Field("settingButton", &GameHubUI::settingButton).Method("ShowPopupSetting", &GameHubUI::ShowPopupSetting);
}

void GameHubUI::Start() {
    if (engine::Button* b = settingButton.get()) settingListener_ = b->onClick.AddListener([this] { ShowPopupSetting(); });
}

void GameHubUI::OnDestroy() {
    if (engine::Button* b = settingButton.get(); b && settingListener_) b->onClick.RemoveListener(settingListener_);
}

void GameHubUI::ShowPopupSetting() {
    PopupSetting::Show();
}
