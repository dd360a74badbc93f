#include "meta/Autoplay/MetaAutoplay.h"

#include "engine/content/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameHubUI.h"
#include "game/hole/upgrades/HoleUpgrade.h"
#include "game/level/Level.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillManager.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "meta/Tutorial/PopupBlockOperation.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "meta/Shop/UICategoryButton.h"
#include "meta/Shop/UIInventoryShop.h"
#include "meta/Shop/UIShopItem.h"
#include "meta/Shop/UIShopPopup.h"
#include "meta/Wheel/LotteryWheel.h"
#include "meta/Wheel/UISpinWheelPopup.h"
#include "ui/Animations/UIAnimationsController.h"

ENGINE_REGISTER_TYPE(MetaAutoplay)

namespace {
bool Shown(const engine::Button* b) {
    return b && b->isActiveAndEnabled() && b->IsInteractable();
}

// A tutorial holds the home screen: the round's bot follows its hand, and taps elsewhere are
// blocked anyway.
bool TutorialRunning() {
    if (PopupBlockOperation::Instance) return true;
    const PopupTutorial* tutorial = PopupTutorial::Instance.get();
    return tutorial && tutorial->gameObject()->activeInHierarchy() && tutorial->LiftedElement();
}
}  // namespace

bool MetaAutoplay::Wait(float seconds) {
    return time_ < seconds;
}

void MetaAutoplay::Go(Phase next) {
    phase_ = next;
    time_ = 0;
}

bool MetaAutoplay::ChooseSkin() {
    const Profile& profile = Profile::Instance();
    const HoleSkinData* best = nullptr;
    for (const HoleSkinData& s : DataManager::Instance()->holeSkinDataList->skinList) {
        if (profile.IsOwnerSkin(s.skinType)) continue;
        const bool gems = s.currencyType == CurrencyType::Gem;
        if (s.priceAmount > (gems ? profile.GemAmount() : profile.CoinAmount())) continue;
        // Coins are for upgrades too: a skin is bought only with what is left after a round's worth.
        if (!gems && profile.CoinAmount() - s.priceAmount < 200) continue;
        if (!best || s.priceAmount < best->priceAmount) best = &s;
    }
    if (!best) return false;
    wantSkin_ = static_cast<int>(best->skinType);
    wantCategory_ = static_cast<int>(best->skinCategory);
    wantPrice_ = best->priceAmount;
    wantGems_ = best->currencyType == CurrencyType::Gem;
    return true;
}

int MetaAutoplay::SkillReserve() const {
    // Before a boss the coins keep one skill card, when they cover one: the early levels' cards
    // are free.
    const int level = Profile::Instance().Level();
    const LevelData* row = DataManager::Instance()->GetLevelData(level);
    const SkillManager* skills = SkillManager::Instance();
    if (!keepForBossSkill || !row || row->levelType != LevelType::Boss || row->skills.empty() || row->spawnLimit <= 0 ||
        level <= 5 || !skills)
        return 0;
    int cheapest = -1;
    for (SkillName name : row->skills) {
        const int price = skills->GetSkill(name).GetPrice();
        if (cheapest < 0 || price < cheapest) cheapest = price;
    }
    // Coins that cannot buy the card are better spent on the round.
    return cheapest > 0 && Profile::Instance().CoinAmount() >= cheapest ? cheapest : 0;
}

HoleUpgrade* MetaAutoplay::ChooseUpgrade() {
    const int coins = Profile::Instance().CoinAmount() - SkillReserve();
    HoleUpgrade* best = nullptr;
    int bestPrice = 0;
    for (const auto& ref : upgradeButtons_) {
        HoleUpgrade* up = ref.get();
        if (!up || !Shown(up->mButton.get()) || !up->CanUpgrade()) continue;
        const int price = up->GetCoinForUpgrade();
        if (price > coins) continue;
        if (!best || price < bestPrice) {
            best = up;
            bestPrice = price;
        }
    }
    return best;
}

bool MetaAutoplay::AnswerOffer() {
    UIAdditionalPowersPopup* offer = UIAdditionalPowersPopup::Instance.get();
    if (!offer || !offer->gameObject()->activeInHierarchy()) return false;
    if (Wait(stepDelay)) return true;
    // The boosters are taken when free; a video is left to a player who asks for one.
    if (Shown(offer->freeButton.get()))
        finger_.Tap(offer->freeButton->transform());
    else if (Shown(offer->closeButton.get()))
        finger_.Tap(offer->closeButton->transform());
    time_ = 0;
    return true;
}

void MetaAutoplay::Update() {
    // A tap is a press this frame and a release the next.
    if (finger_.EndTap()) return;
    GameController* gc = GameController::Instance();
    if (!gc || !gc->HasCurrentState()) return;
    if (scene_.get() != gc) {
        scene_ = engine::Ref<GameController>(gc);
        hub_.reset();
        home_.reset();
        upgradeButtons_.clear();
        // The home screen holds the hub and the upgrade buttons; the controller knows it, so
        // the world (thousands of pooled objects) is searched only when it does not.
        GameHubUI* home = gc->UIAnimationsController ? gc->UIAnimationsController->GetComponent<GameHubUI>() : nullptr;
        if (home) {
            home_ = engine::Ref<GameHubUI>(home);
            for (HoleUpgrade* up : home->GetComponentsInChildren<HoleUpgrade>(true)) upgradeButtons_.emplace_back(up);
        } else {
            for (HoleUpgrade* up : world()->FindObjectsOfType<HoleUpgrade>(true)) upgradeButtons_.emplace_back(up);
        }
        wheelTries_ = 0;
        upgradesDone_ = !upgrades;
        upgradeSteps_ = upgradeSpent_ = 0;
        Go(Phase::Idle);
    }
    if (phase_ == Phase::Done) return;
    time_ += engine::Time::unscaledDeltaTime();
    // Looked up once per scene: a search of every object each frame would cost more than the bot.
    if (!hub_) {
        if (home_) {
            if (home_->isActiveAndEnabled()) hub_ = home_;
        } else {
            hub_ = engine::Ref<GameHubUI>(world()->FindObjectOfType<GameHubUI>());
        }
    }
    GameHubUI* hub = hub_.get();
    const int level = Profile::Instance().Level();
    auto say = [&](const std::string& what, const std::string& detail) {
        if (onReport) onReport("Autoplay " + what + ": level " + std::to_string(level) + ", " + detail);
    };

    switch (phase_) {
        case Phase::Idle:
            if (gc->CurrentState() != GameState::Menu || UIAnimationsController::IsMenuEntering || Wait(stepDelay)) return;
            if (!hub || AnswerOffer()) return;
            if (TutorialRunning()) return Go(Phase::Done);
            // A bonus round has its own size and clock: only a battle's round is worth upgrading.
            if (gc->Level() && gc->Level()->IsLevelBonus()) upgradesDone_ = true;
            // A wheel button that does not open the wheel (something covers it) is given up.
            if (Profile::Instance().CanSpin() && Shown(hub->spinButton.get()) && wheelTries_ < 3) {
                ++wheelTries_;
                finger_.Tap(hub->spinButton->transform());
                Go(Phase::OpenWheel);
            } else if (!upgradesDone_) {
                if (HoleUpgrade* up = ChooseUpgrade()) {
                    upgradeCoinsBefore_ = Profile::Instance().CoinAmount();
                    finger_.Tap(up->mButton->transform());
                    Go(Phase::Upgrade);
                    return;
                }
                upgradesDone_ = true;
                if (upgradeSteps_ > 0) {
                    const Profile& p = Profile::Instance();
                    say("upgrades", "size " + std::to_string(p.SizeLevel()) + ", time " + std::to_string(p.TimeLevel()) +
                                        ", xp " + std::to_string(p.XpLevel()) + " for " +
                                        std::to_string(upgradeSpent_) + " coins");
                }
            } else if (shop && Shown(hub->shopButton.get()) && ChooseSkin()) {
                finger_.Tap(hub->shopButton->transform());
                Go(Phase::OpenShop);
            } else {
                Go(Phase::Done);
            }
            return;
        case Phase::OpenWheel:
            if (Wait(stepDelay * 2)) return;
            if (!UISpinWheelPopup::Instance) return Go(Phase::Idle);
            coinsBefore_ = Profile::Instance().CoinAmount();
            gemsBefore_ = Profile::Instance().GemAmount();
            skinsBefore_ = Profile::Instance().userData.purchasedHoleSkins.size();
            finger_.Tap(UISpinWheelPopup::Instance->spinButton->transform());
            return Go(Phase::WaitSpin);
        case Phase::WaitSpin: {
            UISpinWheelPopup* popup = UISpinWheelPopup::Instance.get();
            if (!popup) return Go(Phase::Idle);
            if (popup->lotteryWheel->IsSpinning() || Wait(popup->lotteryWheel->spinDuration + 2.5f)) return;
            // A skin prize plays out in the new-skin popup over the wheel first.
            if (UINewSkinPopup::Instance && UINewSkinPopup::Instance->gameObject()->activeInHierarchy() && Wait(15)) return;
            ++spins;
            const Profile& p = Profile::Instance();
            std::string won = "won nothing";
            if (p.userData.purchasedHoleSkins.size() > skinsBefore_)
                won = "won the skin " + engine::EnumName(p.userData.purchasedHoleSkins.back());
            else if (p.CoinAmount() != coinsBefore_)
                won = "won " + std::to_string(p.CoinAmount() - coinsBefore_) + " coins";
            else if (p.GemAmount() != gemsBefore_)
                won = "won " + std::to_string(p.GemAmount() - gemsBefore_) + " gems";
            say("wheel", won);
            finger_.Tap(popup->closeButton->transform());
            return Go(Phase::CloseWheel);
        }
        case Phase::CloseWheel:
            if (Wait(stepDelay * 2) || UIAnimationsController::IsMenuEntering) return;
            // A tap that something above the wheel took: tap its close button again.
            if (UISpinWheelPopup::Instance && UISpinWheelPopup::Instance->closeButton) {
                finger_.Tap(UISpinWheelPopup::Instance->closeButton->transform());
                time_ = 0;
                return;
            }
            return Go(Phase::Idle);
        case Phase::Upgrade: {
            if (Wait(stepDelay)) return;
            const int spent = upgradeCoinsBefore_ - Profile::Instance().CoinAmount();
            // A tap that bought nothing (a tutorial holds the bar, say) ends the buying.
            if (spent > 0) {
                ++upgradeSteps_;
                ++upgradesBought;
                upgradeSpent_ += spent;
            } else {
                upgradesDone_ = true;
            }
            return Go(Phase::Idle);
        }
        case Phase::OpenShop:
            if (Wait(stepDelay * 2)) return;
            if (!UIShopPopup::Instance) return Go(Phase::Done);
            return Go(Phase::PickTab);
        case Phase::PickTab: {
            UIInventoryShop* inv = UIShopPopup::Instance ? UIShopPopup::Instance->uiInventoryShop.get() : nullptr;
            if (!inv) return Go(Phase::Done);
            UICategoryButton* tab = wantCategory_ == 0 ? inv->noobButton.get() : wantCategory_ == 1 ? inv->proButton.get() : inv->hackerButton.get();
            if (static_cast<int>(inv->_skinCategory) != wantCategory_ && tab) finger_.Tap(tab->transform());
            return Go(Phase::PickItem);
        }
        case Phase::PickItem: {
            UIInventoryShop* inv = UIShopPopup::Instance ? UIShopPopup::Instance->uiInventoryShop.get() : nullptr;
            if (!inv) return Go(Phase::Done);
            if (Wait(stepDelay * 4)) return;  // the tab's items pop in one by one
            for (auto& item : inv->uiItemList)
                if (item && static_cast<int>(item->skinType) == wantSkin_) finger_.Tap(item->transform());
            return Go(Phase::Buy);
        }
        case Phase::Buy: {
            UIInventoryShop* inv = UIShopPopup::Instance ? UIShopPopup::Instance->uiInventoryShop.get() : nullptr;
            if (!inv) return Go(Phase::Done);
            if (Wait(stepDelay)) return;
            if (static_cast<int>(inv->selectedType) == wantSkin_ && Shown(inv->buyButton.get())) {
                finger_.Tap(inv->buyButton->transform());
                ++purchases;
                say("shop", "bought " + engine::EnumName(static_cast<SkinType>(wantSkin_)) + " for " +
                                std::to_string(wantPrice_) + (wantGems_ ? " gems" : " coins"));
            }
            return Go(Phase::CloseShop);
        }
        case Phase::CloseShop:
            if (Wait(stepDelay * 2)) return;
            // A tap that did not close the shop (something was still over it) is tried again:
            // the round cannot start under the shop.
            if (UIShopPopup::Instance && UIShopPopup::Instance->closeButton) {
                finger_.Tap(UIShopPopup::Instance->closeButton->transform());
                time_ = 0;
                return;
            }
            return Go(Phase::Done);
        case Phase::Done:
            return;
    }
}
