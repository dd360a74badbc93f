/*
 * Drives the bonus level's coin counter, which starts hidden at 0, is revealed for the round, and
 * is hidden and put back to 0 afterwards.
 */
#include "game/flow/GameUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/Springs/SpringComposite.h"
#include "game/data/CollectCurrencyManager.h"

void GameUI::Reflect(engine::TypeBuilder<GameUI>& t) {
    t.Field("CollectCurrencyManager", &GameUI::CollectCurrencyManager)
        .Field("BonusCoinGroup", &GameUI::BonusCoinGroup)
        .Field("LevelBonusCoinText", &GameUI::LevelBonusCoinText)
        .Field("BonusCoinSpring", &GameUI::BonusCoinSpring);
}

void GameUI::Start() {
    if (BonusCoinGroup) BonusCoinGroup->SetActive(false);
    if (LevelBonusCoinText) LevelBonusCoinText->text = "0";
}

void GameUI::ShowGroupLevelBonus() {
    if (BonusCoinGroup) BonusCoinGroup->SetActive(true);
}

void GameUI::CollectCoinInLevelBonus(int coin) {
    // The argument replaces the shown number and is not added to it: calls with 5 and then 8 show
    // 8, not 13. The spring pulses on each call, even if the number is unchanged.
    if (LevelBonusCoinText) LevelBonusCoinText->text = std::to_string(coin);
    if (Tavo::SpringComposite* spring = BonusCoinSpring.get()) spring->Pulse();
}

void GameUI::HideCoinBonusInBattlePig() {
    if (BonusCoinGroup) BonusCoinGroup->SetActive(false);
    if (LevelBonusCoinText) LevelBonusCoinText->text = "0";
}

ENGINE_REGISTER_TYPE(GameUI)
