/*
 * Runs an upgrade button from click to bought step, leaving the level, prices and success event to
 * the subclass. A click either charges coins and calls OnUpgrade at once, or shows a rewarded
 * video that calls it later. The view keeps no state of its own: Display rebuilds it from the
 * profile, both after a step and whenever the coin balance changes.
 */
#include "game/hole/upgrades/HoleUpgrade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/hole/upgrades/UpgradeUI.h"
#include "services/Ads.h"

void HoleUpgrade::Reflect(engine::TypeBuilder<HoleUpgrade>& t) {
    t.Field("_upgradeUI", &HoleUpgrade::_upgradeUI)
        .Field("mButton", &HoleUpgrade::mButton)
        .Field("rectTransform", &HoleUpgrade::rectTransform)
        .Method("OnUpgradeClick", &HoleUpgrade::OnUpgradeClick)
        .Method("Display", &HoleUpgrade::Display);
}

engine::RectTransform* HoleUpgrade::PointAtPosition() const {
    return rectTransform.get();
}

bool HoleUpgrade::IsMax() const {
    return IsMaxLevel(ProfileLevel());
}

int HoleUpgrade::GetNextLevelSizeIndex() const {
    // Levels start at 1 and list positions at 0, so level 3 gives index 2.
    return ProfileLevel() - 1;
}

int HoleUpgrade::GetCoinForUpgrade() const {
    return PriceForLevel(ProfileLevel());
}

// The maximum is tested first, so no price is looked up once the last level is reached.
bool HoleUpgrade::CanUpgrade() const {
    return !IsMax() && Profile::Instance().CoinAmount() >= GetCoinForUpgrade();
}

// References set in content win; the searches only fill empty ones. They must come before the
// listener and Display, which use them.
void HoleUpgrade::Start() {
    if (!_upgradeUI) _upgradeUI = GetComponentInChildren<UpgradeUI>(true);
    if (!mButton) mButton = GetComponentInChildren<engine::Button>(true);
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    if (engine::Button* button = mButton.get())
        clickListener_ = button->onClick.AddListener([this] { OnUpgradeClick(); });
    CheckTables();
    coinToken_ = Profile::OnCoinChanged.Add([this] { Display(); });
    Display();
}

void HoleUpgrade::OnDestroy() {
    // A token of 0 means Start never subscribed, so there is nothing to remove. The handler
    // captures this and must not outlive the button.
    if (coinToken_ != 0) Profile::OnCoinChanged.Remove(coinToken_);
    coinToken_ = 0;
    if (engine::Button* button = mButton.get()) button->onClick.RemoveListener(clickListener_);
}

void HoleUpgrade::Display() {
    UpgradeUI* ui = _upgradeUI.get();
    if (!ui) return;
    auto show = [](engine::GameObject* go, bool on) {
        if (go) go->SetActive(on);
    };
    // Returns before any price lookup, and hides the parts that only make sense while another step
    // can be bought.
    if (IsMax()) {
        if (engine::Text* level = ui->levelText.get()) level->text = "MAX LEVEL";
        if (engine::Text* info = ui->upgradeInfoText.get()) info->gameObject()->SetActive(false);
        show(ui->pricePanel.get(), false);
        ui->ShowArrow(false);
        return;
    }
    if (engine::Text* info = ui->upgradeInfoText.get()) info->gameObject()->SetActive(true);
    show(ui->pricePanel.get(), true);
    ui->ShowArrow(true);
    const int price = GetCoinForUpgrade();
    // Must stay the same test as in OnUpgradeClick, or the label would promise a different payment
    // from the one taken. Having exactly the price counts as enough: 100 coins against a price of
    // 100 shows the coin icon.
    const bool byVideo = Profile::Instance().CoinAmount() < price;
    show(ui->adImage.get(), byVideo);
    show(ui->coinImage.get(), !byVideo);
    if (engine::Text* coin = ui->cointText.get()) coin->text = byVideo ? "AD" : std::to_string(price);
    if (engine::Text* level = ui->levelText.get())
        level->text = LevelPrefix() + std::to_string(ProfileLevel());
}

void HoleUpgrade::OnUpgradeClick() {
    if (IsMax()) return;
    Profile& profile = Profile::Instance();
    // Read before the step, because LevelUp raises the level and the same call would then give the
    // next step's price.
    const int price = GetCoinForUpgrade();
    if (profile.CoinAmount() < price) {
        // The button may be gone (scene reloaded) by the time the video rewards.
        engine::Ref<HoleUpgrade> self(this);
        Ads::Instance()->ShowVideoReward(
            [self] {
                if (HoleUpgrade* up = self.get()) up->OnUpgrade();
            },
            Placement());
        return;
    }
    profile.SetCoinAmount(profile.CoinAmount() - price);
    OnUpgrade();
}

// The order matters: Display reads the level LevelUp has just stored, and the success listeners
// run last, when both profile and view are up to date.
void HoleUpgrade::OnUpgrade() {
    LevelUp();
    Display();
    // A short pop of the button, on real time: the step is bought even while the game is paused.
    if (engine::Button* button = mButton.get()) {
        // Ends a punch still running from a quick earlier purchase, so two tweens do not drive the
        // button's scale together.
        punch_.Kill(true);
        punch_ = engine::DOPunchScale(button->transform(), engine::Vector3(0.12f, 0.12f, 0), 0.3f, 6, 0.5f)
                     .SetUpdate(true);
    }
    RaiseSuccess();
}
