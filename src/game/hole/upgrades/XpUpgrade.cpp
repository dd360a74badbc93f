/*
 * Supplies the XP-specific parts of an upgrade: the level comes from the profile, the price and
 * maximum from DataManager. LevelUp only advances the profile; the success signal is raised
 * separately through RaiseSuccess.
 */
#include "game/hole/upgrades/XpUpgrade.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/core/World.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "services/Analytic.h"

ENGINE_REGISTER_TYPE(XpUpgrade)

GameSignal XpUpgrade::OnXpUpgradeSuccess;

namespace {
// The signal is static and outlives its listeners' scene, so a reset hook clears it.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { XpUpgrade::OnXpUpgradeSuccess.Clear(); });
    return true;
}();
}  // namespace

int XpUpgrade::ProfileLevel() const {
    return Profile::Instance().XpLevel();
}
bool XpUpgrade::IsMaxLevel(int level) const {
    return DataManager::Instance()->IsXpMax(level);
}
int XpUpgrade::PriceForLevel(int level) const {
    return DataManager::Instance()->GetXpUpgradePrice(level);
}

void XpUpgrade::LevelUp() {
    Profile& profile = Profile::Instance();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEggPrizeSfx();
    // The event name carries the player's level, not the XP level.
    Analytic::LogEvent("upgrade_power_level_" + std::to_string(profile.Level()));
    profile.SetXpLevel(profile.XpLevel() + 1);
}
