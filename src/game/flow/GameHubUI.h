#pragma once
// The home hub's buttons that open the meta screens: settings, the prize wheel (with a dot
// while a free spin is due), the skin shop and the coin and gem offers.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class SaveTimerBehaviour;

class GameHubUI : public engine::Component {
    ENGINE_COMPONENT(GameHubUI)
public:
    engine::Ref<engine::Button> settingButton;
    engine::Ref<engine::Button> spinButton;
    engine::Ref<engine::Button> shopButton;
    engine::Ref<engine::GameObject> spinNotification;  // the free-spin dot
    // The countdown that gives the free spin back; it lives with the hub, so it runs whether
    // or not the wheel is open, and carries on across restarts.
    engine::Ref<SaveTimerBehaviour> freeSpinTimer;

    void ShowPopupSetting();
    void ShowSpinWheelPopup();
    void ShowShopPopup();
    // The "+" beside the coin and gem counters: the video offers for more.
    void ShowGetMoreGold();
    void ShowGetMoreGems();
    // The free-spin countdown's ends: the spin is back; a tick of its "h:m:s" text.
    void RevieSpin();
    void OnSpinTimerTick(std::string time);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<GameHubUI>& t);

private:
    int settingListener_ = 0, spinListener_ = 0, shopListener_ = 0;
    int spinClickedToken_ = 0;
};
