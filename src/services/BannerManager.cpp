#include "services/BannerManager.h"

#include "engine/content/Reflection.h"
#include "engine/core/Log.h"
#include "services/Ads.h"

std::string BannerManager::bannerId;

namespace {
const bool registeredReset = [] {
    engine::StaticResets::Register([] { BannerManager::bannerId.clear(); });
    return true;
}();
}  // namespace

BannerManager* BannerManager::Existing() {
    if (instance && instance->IsAlive()) return instance.get();
    engine::World* w = engine::World::Current();
    return w ? w->FindObjectOfType<BannerManager>() : nullptr;
}

void BannerManager::Show() {
    engine::Debug::Log(std::string("Show Banner: ") + (isLoadedBannerAdmob ? "True" : "False"));
}

void BannerManager::HideBanner() {
    Ads::Instance()->HideBanner();
}

ENGINE_REGISTER_TYPE(BannerManager)
