/*
 * Keeps the won amount and writes it as "+50" for 50; without a label the number is still stored.
 */
#include "game/data/CoinPop.h"

#include <string>

#include "engine/ui/Text.h"

void CoinPop::Reflect(engine::TypeBuilder<CoinPop>& t) {
    t.Field("Amount", &CoinPop::Amount)
        .Field("mText", &CoinPop::mText)
        .Method("SetAmount", &CoinPop::SetAmount);
}

void CoinPop::SetAmount(int amount) {
    Amount = amount;
    if (mText) mText->text = "+" + std::to_string(amount);
}

ENGINE_REGISTER_TYPE(CoinPop)
