/*
 * Holds the hooks' storage and grants coins and gems, by way of the scene's currency manager when
 * there is one and directly to the profile otherwise.
 */
#include "meta/Popups/MetaHooks.h"

#include <utility>

#include "engine/core/World.h"
#include "game/data/CollectCurrencyManager.h"
#include "game/data/Profile.h"

std::function<void()> MetaHooks::PlayRevivePopupSfx;
std::function<void()> MetaHooks::PlayReviveSfx;
std::function<void()> MetaHooks::PlaySeparateSfx;
std::function<void()> MetaHooks::TimerBoosterGetPower;
std::function<void()> MetaHooks::MagnetBoosterGetPower;
std::function<void()> MetaHooks::SpeedBoosterGetPower;

namespace {
// Searched anew on each grant, so no pointer is kept from one scene to the next.
CollectCurrencyManager* FlyIn() {
    return engine::World::Get().FindObjectOfType<CollectCurrencyManager>();
}
}  // namespace

void MetaHooks::AddCoinWithEffect(int amount, std::function<void()> complete) {
    if (CollectCurrencyManager* m = FlyIn()) {
        m->AddCoinWithEffect(amount, std::move(complete));
        // The manager now has both the amount and the callback; going on would pay twice.
        return;
    }
    Profile& p = Profile::Instance();
    // Zero or a negative amount leaves the balance alone, yet the callback below still runs.
    if (amount > 0) p.SetCoinAmount(p.CoinAmount() + amount);
    if (complete) complete();
}

void MetaHooks::AddGemWithEffect(int amount, std::function<void()> complete) {
    if (CollectCurrencyManager* m = FlyIn()) {
        m->AddGemWithEffect(amount, std::move(complete));
        return;
    }
    Profile& p = Profile::Instance();
    if (amount > 0) p.SetGemAmount(p.GemAmount() + amount);
    if (complete) complete();
}
