#pragma once
// The skin at the end of the reward track (or won on the wheel): take it (free the first time,
// which cannot be refused; by video afterwards) or refuse it, which moves the track on to the
// next skin not owned.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/HoleSkinDataList.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class NoThankDisable;
class RewardButtonDisable;

class UINewSkinPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UINewSkinPopup)
public:
    static constexpr const char* PopupName = "UINewSkinPopup";

    static bool collected;  // a skin was taken in the last showing
    static engine::Ref<UINewSkinPopup> Instance;

    engine::BoundEvent onRewarded;
    engine::BoundEvent OnShowed;
    HoleSkinData _skinData;
    engine::Ref<engine::Button> refuseButton, rewardBonusButton, freeSkinButton;
    engine::Ref<engine::Image> skinImage, lightImage;
    engine::Ref<RewardButtonDisable> disableRewardButton, disableFreeClaimButton;
    engine::Ref<NoThankDisable> disableNothank;
    SkinType testSkinType = SkinType::None;

    static void Show(const HoleSkinData& skinData);
    static void Dismiss();
    void Refuse();
    void ClaimFreeSkin();
    void RewardBonus();
    void DisableButtons();
    engine::Routine IE_Reward();
    void Test();

    void Init() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<UINewSkinPopup>& t);

private:
    bool rewarding_ = false;
};
