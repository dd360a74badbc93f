/*
 * Supplies the size-specific half of an upgrade button: the size level in the profile, and the
 * limits and prices in DataManager. The base class decides when a step is due and calls LevelUp,
 * which stores it; the static success signal follows once the view is refreshed.
 */
#include "game/hole/upgrades/SizeUpgrade.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/VirtualCamera.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "services/Analytic.h"

ENGINE_REGISTER_TYPE(SizeUpgrade)

GameSignal SizeUpgrade::OnSizeUpgradeSuccess;

namespace {
// Runs during static initialisation, so the signal's reset is registered without any call; the
// bool exists only to hold the initialiser.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { SizeUpgrade::OnSizeUpgradeSuccess.Clear(); });
    return true;
}();
}  // namespace

void SizeUpgrade::Reflect(engine::TypeBuilder<SizeUpgrade>& t) {
    t.Inherit<HoleUpgrade>().Field("holeLevelupImpulse", &SizeUpgrade::holeLevelupImpulse);
}

int SizeUpgrade::ProfileLevel() const {
    return Profile::Instance().SizeLevel();
}
bool SizeUpgrade::IsMaxLevel(int level) const {
    return DataManager::Instance()->IsSizeMax(level);
}
int SizeUpgrade::PriceForLevel(int level) const {
    return DataManager::Instance()->GetSizeUpgradePrice(level);
}

void SizeUpgrade::CheckTables() const {
    const DataManager& data = *DataManager::Instance();
    if (data.SizeLevels.size() != data.upgradeSizeLevelCoins.size())
        engine::Debug::LogError(kMismatchMessage);
}

void SizeUpgrade::LevelUp() {
    Profile& profile = Profile::Instance();
    // The number in the event name is profile.Level(), not the size level being bought.
    Analytic::LogEvent("upgrade_size_level_" + std::to_string(profile.Level()));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEggPrizeSfx();
    profile.SetSizeLevel(profile.SizeLevel() + 1);
    // The shake is optional, and comes after the new level is stored.
    if (engine::CameraImpulseSource* impulse = holeLevelupImpulse.get()) impulse->GenerateImpulse();
}
