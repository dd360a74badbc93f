#pragma once
// Where the meta popups reach game parts whose owners wire them in: the sounds and the three
// booster buttons. These are wiring, set once at start-up, so a world
// reset keeps them. An unset sound hook does nothing; an unset booster hook applies
// the booster to the scene's hole directly.
//
// Also the one place the popups grant currency: through the scene's CollectCurrencyManager
// (the fly-in), or straight into the profile when the scene has none.
#include <functional>

struct MetaHooks {
    static std::function<void()> PlayRevivePopupSfx;
    static std::function<void()> PlayReviveSfx;
    static std::function<void()> PlaySeparateSfx;
    // GetPower of the game UI's timer, magnet and speed booster buttons.
    static std::function<void()> TimerBoosterGetPower;
    static std::function<void()> MagnetBoosterGetPower;
    static std::function<void()> SpeedBoosterGetPower;

    static void Call(const std::function<void()>& hook) {
        if (hook) hook();
    }

    // `complete` runs after the coins or gems have landed (at once without a fly-in).
    static void AddCoinWithEffect(int amount, std::function<void()> complete);
    static void AddGemWithEffect(int amount, std::function<void()> complete);
};
