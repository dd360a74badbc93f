/*
 * Supplies the time-specific half of an upgrade button, reading the time level from the profile
 * and its limit and prices from DataManager. Payment and display stay in the base class, which
 * calls LevelUp for each step and then raises the static success signal.
 */
#include "game/hole/upgrades/TimerUpgrade.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "services/Analytic.h"

ENGINE_REGISTER_TYPE(TimerUpgrade)

GameSignal TimerUpgrade::OnTimeUpgradeSuccess;

namespace {
const bool kResetRegistered = [] {
    // Clearing drops every listener, so code that still needs the signal after a reset must add
    // itself again.
    engine::StaticResets::Register([] { TimerUpgrade::OnTimeUpgradeSuccess.Clear(); });
    return true;
}();
}  // namespace

int TimerUpgrade::ProfileLevel() const {
    return Profile::Instance().TimeLevel();
}
bool TimerUpgrade::IsMaxLevel(int level) const {
    return DataManager::Instance()->IsTimeMax(level);
}
int TimerUpgrade::PriceForLevel(int level) const {
    return DataManager::Instance()->GetTimeUpgradePrice(level);
}

void TimerUpgrade::CheckTables() const {
    const DataManager& data = *DataManager::Instance();
    if (data.timeLevels.size() != data.upgradeTimeLevelCoins.size())
        engine::Debug::LogError(kMismatchMessage);
}

void TimerUpgrade::LevelUp() {
    Profile& profile = Profile::Instance();
    // Logged with profile.Level(), which is separate from the time level raised below.
    Analytic::LogEvent("upgrade_time_level_" + std::to_string(profile.Level()));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEggPrizeSfx();
    profile.SetTimeLevel(profile.TimeLevel() + 1);
}
