#pragma once
// One drawn piece of the wheel: coins, gems (with an icon size by level) or a hole skin the
// player does not own yet. With no skin left, a skin slot shows and pays a currency piece.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/DataManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class LotteryWheel;

class UILotteryPiece : public engine::Component {
    ENGINE_COMPONENT(UILotteryPiece)
public:
    LotteryRewardType rewardType = LotteryRewardType::Gold;
    SkinType holeSkinType = SkinType::None;
    engine::Ref<engine::Image> skinRewardImage, lowOrderSkinRewardImage;
    engine::Ref<engine::GameObject> skinRewardFx;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::GameObject> skinGroup, goldGroup, gemGroup;
    std::vector<engine::Ref<engine::GameObject>> gemleveIcons, goldLevelIcons;

    void Init(LotteryWheel* wheel, LotteryPiece* piece);
    void LoadItem(LotteryPiece* piece);
    // Draws a skin the player does not own, or a currency piece when none is left.
    void UpdateUI();
    void SetGemLevelIcon(int level);
    void SetGoldLevelIcon(int level);
    // What landing on this piece pays.
    LotteryPiece Prize() const;
    bool ShowsOwnedSkin() const;

    void Update() override;
    static void Reflect(engine::TypeBuilder<UILotteryPiece>& t);

private:
    void ShowGroups(LotteryRewardType type, int amount);
    LotteryWheel* _lotteryWheel = nullptr;
    LotteryPiece* _lotteryPiece = nullptr;
    // Set when a skin slot stands in for a currency piece.
    bool substituted_ = false;
    LotteryPiece substitute_;
};
