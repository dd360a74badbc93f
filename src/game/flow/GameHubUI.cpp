/*
 * Connects the hub's three buttons to their popups and keeps the free spin in step between the
 * profile, the notification dot, the countdown and the wheel popup. A spin click in the popup
 * arrives through the static OnSpinClicked signal, hides the dot and restarts the countdown;
 * RevieSpin goes the other way, setting the profile flag again and bringing the dot back. Button
 * listeners are held from Start to OnDestroy, while the wheel subscription is made in OnEnable and
 * dropped in OnDisable.
 */
#include "game/flow/GameHubUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/Profile.h"
#include "game/data/SaveTimerBehaviour.h"
#include "meta/Popups/PopupSetting.h"
#include "meta/Popups/UIGetMoreGemsPopup.h"
#include "meta/Popups/UIGetMoreGoldPopup.h"
#include "meta/Shop/UIShopPopup.h"
#include "meta/Wheel/UISpinWheelPopup.h"
#include "services/Analytic.h"

ENGINE_REGISTER_TYPE(GameHubUI)

void GameHubUI::Reflect(engine::TypeBuilder<GameHubUI>& t) {
    t.Field("settingButton", &GameHubUI::settingButton)
        .Field("spinButton", &GameHubUI::spinButton)
        .Field("shopButton", &GameHubUI::shopButton)
        .Field("spinNotification", &GameHubUI::spinNotification)
        .Field("freeSpinTimer", &GameHubUI::freeSpinTimer)
        .Method("RevieSpin", &GameHubUI::RevieSpin)
        .Method("OnSpinTimerTick", &GameHubUI::OnSpinTimerTick)
        .Method("ShowPopupSetting", &GameHubUI::ShowPopupSetting)
        .Method("ShowSpinWheelPopup", &GameHubUI::ShowSpinWheelPopup)
        .Method("ShowShopPopup", &GameHubUI::ShowShopPopup)
        .Method("ShowGetMoreGold", &GameHubUI::ShowGetMoreGold)
        .Method("ShowGetMoreGems", &GameHubUI::ShowGetMoreGems);
}

void GameHubUI::Start() {
    // The handlers capture this, so the returned ids are kept for OnDestroy to take them off. An
    // unset button leaves its id at 0, which OnDestroy reads as nothing to remove.
    if (engine::Button* b = settingButton.get()) settingListener_ = b->onClick.AddListener([this] { ShowPopupSetting(); });
    if (engine::Button* b = spinButton.get()) spinListener_ = b->onClick.AddListener([this] { ShowSpinWheelPopup(); });
    if (engine::Button* b = shopButton.get()) shopListener_ = b->onClick.AddListener([this] { ShowShopPopup(); });
    // The dot starts from the profile's flag; later changes come through OnSpinClicked and
    // RevieSpin.
    if (spinNotification) spinNotification->SetActive(Profile::Instance().CanSpin());
    // A spin used up with no countdown running (an older record) would never come back.
    if (freeSpinTimer && !Profile::Instance().CanSpin() && !freeSpinTimer->isStarted()) freeSpinTimer->RestTimer();
}

void GameHubUI::OnEnable() {
    // There is one token field, overwritten on each enable, so the previous subscription has to be
    // removed in OnDisable before this runs again.
    spinClickedToken_ = UISpinWheelPopup::OnSpinClicked.Add([this] {
        if (spinNotification) spinNotification->SetActive(false);
        if (freeSpinTimer) freeSpinTimer->RestTimer();
    });
}

void GameHubUI::OnDisable() {
    UISpinWheelPopup::OnSpinClicked.Remove(spinClickedToken_);
}

void GameHubUI::OnDestroy() {
    if (engine::Button* b = settingButton.get(); b && settingListener_) b->onClick.RemoveListener(settingListener_);
    if (engine::Button* b = spinButton.get(); b && spinListener_) b->onClick.RemoveListener(spinListener_);
    if (engine::Button* b = shopButton.get(); b && shopListener_) b->onClick.RemoveListener(shopListener_);
    UISpinWheelPopup::OnSpinClicked.Remove(spinClickedToken_);
}

void GameHubUI::ShowPopupSetting() {
    PopupSetting::Show();
}

void GameHubUI::ShowSpinWheelPopup() {
    Analytic::LogEvent("button_spin_click");
    UISpinWheelPopup::Show();
    // Comes after Show because the text goes to the popup's Instance. Pushing it here fills the
    // countdown without waiting for the next tick. The cast drops the fraction: 59.9 seconds left
    // is formatted as 59.
    if (freeSpinTimer && freeSpinTimer->timer && UISpinWheelPopup::Instance)
        UISpinWheelPopup::Instance->OnTick(SaveTimerBehaviour::GetFormatTime(static_cast<int>(freeSpinTimer->timer->RemainingTime)));
}

void GameHubUI::RevieSpin() {
    // The profile is changed and its save requested before the views, so the spin is back even
    // with no dot and no wheel popup.
    Profile::Instance().SetCanSpin(true);
    Profile::Instance().RequestSave();
    if (spinNotification) spinNotification->SetActive(true);
    if (UISpinWheelPopup::Instance) UISpinWheelPopup::Instance->RevieSpin();
}

void GameHubUI::OnSpinTimerTick(std::string time) {
    // A tick with no wheel popup is dropped; ShowSpinWheelPopup makes up for it by pushing the
    // current time on opening.
    if (UISpinWheelPopup::Instance) UISpinWheelPopup::Instance->OnTick(std::move(time));
}

void GameHubUI::ShowShopPopup() {
    Analytic::LogEvent("shop_click");
    UIShopPopup::Show();
}

void GameHubUI::ShowGetMoreGold() {
    UIGetMoreGoldPopup::Show();
}

void GameHubUI::ShowGetMoreGems() {
    UIGetMoreGemsPopup::Show();
}
