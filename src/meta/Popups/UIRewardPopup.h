#pragma once
// Where every level ends: the coins earned, a video that multiplies them by the swinging
// arrow's segment, the reward track towards the next hole skin (a quarter per success, the
// new-skin popup when it is full), then the coins fly in, an interstitial from level 2 on,
// the level's analytics events, and the next level or a retry.
//
// A level ends in success when it is a bonus level or its battle was won.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/GameSignal.h"
#include "game/data/HoleSkinDataList.h"
#include "ui/Buttons/ArrowPicker.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;
class UIParticleEmitter;
}  // namespace engine
class CrossFadeForButton;
class NoThankDisable;
class RewardButtonDisable;
class ScaleForButton;

class UIRewardPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIRewardPopup)
public:
    static constexpr const char* PopupName = "UIRewardPopup";
    static constexpr float TrackStep = 0.25f;  // of the reward track per success

    // How the level ended, as the finish reports it.
    struct LevelEnd {
        int level = 0;
        enum class Outcome { Won, Lost, Bonus } outcome = Outcome::Won;
        int coins = 0;      // granted
        int nextLevel = 0;  // the level the reload plays
    };
    static GameSignalOf<LevelEnd> OnLevelFinished;

    static engine::Ref<UIRewardPopup> Instance;
    static HoleSkinData rewardSkin;  // the track's skin of this showing (None when all are owned)

    engine::Ref<engine::Button> refuseButton, rewardBonusButton;
    engine::Ref<ArrowPicker> arrowPicker;
    engine::Ref<engine::Text> rewardText, mutilpyRewardText, percentText, enemyKilledNumberText, refuseText,
        percentCoinCollectText;
    std::string continueText = "Continue";  // the plain button's words when nothing was earned
    engine::Ref<engine::Image> bgSkinImage, skinImage;
    engine::Ref<engine::RectTransform> killGroup, coinGroup, arrowGroup, coinPercentGroup, skinGroup, skinScaleGroup;
    engine::Ref<engine::Transform> skinTick;
    engine::Ref<ScaleForButton> scaleForBonusButton;
    engine::Ref<CrossFadeForButton> crossFadeForRefuseButton;
    engine::Ref<engine::UIParticleEmitter> sparkImage;
    engine::Ref<RewardButtonDisable> disableRewardButton;
    engine::Ref<NoThankDisable> disableNothank;
    engine::Ref<engine::CanvasGroup> nothankCanvasGroup;

    int _rewardCoin = 0;
    int _multiplyReward = 1;
    bool _existSkin = false;
    bool _watchedReward = false;
    engine::Vector2 _skinPosition{0, 0};
    float _skinScale = 1;

    static void Show();
    static void Dismiss();
    void Refuse();
    void RewardBonus();
    void OnArrowSelect(const ArrowPicker::Element& element);
    void Complete();

    // Whole percent, halves to even; 0 of 0 is 0 (a bonus level has no enemies).
    static int Percent(int part, int whole);
    // The interstitial after the coins comes from this level on.
    static constexpr int FirstInterstitialLevel = 2;

    // The show sequence has ended (the buttons are in).
    bool IsShowDone() const { return showDone_; }
    bool IsClosing() const { return closing_; }

    void Init() override;
    void Start() override;
    void PlaceSkinForShow();
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UIRewardPopup>& t);

private:
    std::string refuseWords_;  // the template's own, for the next show
    engine::Routine ShowSequence();
    engine::Routine CloseSequence();
    void Finish();
    bool LevelSucceeded() const;
    bool IsBonus() const;
    engine::Coroutine showRoutine_;
    bool showing_ = false, showDone_ = false, closing_ = false, finished_ = false, started_ = false, skinPlaced_ = false;
    int arrowToken_ = 0;
    int granted_ = 0;
};
