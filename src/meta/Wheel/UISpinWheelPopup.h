#pragma once
// The prize wheel's popup: one free spin whenever the profile's CanSpin is set (given back by
// a saved countdown wired in its template), every other spin for a rewarded video. Coins and
// gems fly into their bars; a skin goes to the player through the new-skin popup.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/DataManager.h"
#include "game/data/GameSignal.h"
#include "game/level/ICache.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class LotteryWheel;

class UISpinWheelPopup : public Merrox::Framework::BasePopup, public ICache {
    ENGINE_COMPONENT(UISpinWheelPopup)
public:
    static constexpr const char* PopupName = "UISpinWheelPopup";

    static inline GameSignal OnSpinClicked;  // the free spin was taken
    static engine::Ref<UISpinWheelPopup> Instance;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> spinButton;    // the free spin
    engine::Ref<engine::Button> spinAdButton;  // a spin for a video
    engine::Ref<engine::Text> nextFreeSpinText;
    engine::Ref<LotteryWheel> lotteryWheel;
    engine::Ref<engine::GameObject> timeGroup;  // the countdown to the next free spin
    engine::BoundEvent completeSpin;            // after every spin
    bool isInited = false;

    static void Show();
    static void Dismiss();
    void ClosePanel();
    void SpinWheelButtonClick();
    void SpinWheelAdButtonClick();
    // The saved countdown ended: the free spin is back.
    void RevieSpin();
    void OnTick(std::string time);
    // "0:23:4" as a clock reads it, "0:23:04": the timer's parts come unpadded.
    static std::string ClockText(const std::string& time);
    void ShowStateDisplay();
    // Builds the wheel early (the caches' pre-warm).
    void PreWarm() override { TryInit(); }
    void TryInit();
    void StartSpin();
    void OnSpinStart();
    void OnSpinEnd(const LotteryPiece& piece);
    engine::Routine IE_TookNewSkin(HoleSkinData skinData);

    void Init() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<UISpinWheelPopup>& t);

private:
    void SetSpinButtonsInteractable(bool on);
    bool hooked_ = false;
};
