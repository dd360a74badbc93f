/*
 * Runs one ad request as a routine from Start, while Update separately keeps the clock label
 * current.
 */
#include "game/devtools/AdsPreview.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "services/Ads.h"

void AdsPreview::Reflect(engine::TypeBuilder<AdsPreview>& t) {
    t.Field("kind", &AdsPreview::kind).Field("delay", &AdsPreview::delay).Field("clockLabel", &AdsPreview::clockLabel);
}

void AdsPreview::Start() { StartCoroutine(Run()); }

engine::Routine AdsPreview::Run() {
    Ads* ads = Ads::Instance();
    ads->Initialize(true);
    co_await engine::Wait(delay);
    // Any kind other than "rewarded" takes the interstitial path.
    if (kind == "rewarded") {
        ads->ShowVideoReward(
            [this] {
                ++rewards;
                engine::Debug::Log("AdsPreview: reward at game time " + std::to_string(engine::Time::time()));
            },
            "preview");
    } else {
        // The interstitial is requested only once it reports ready; the routine stays suspended
        // until then, with no time limit.
        co_await engine::WaitUntil([ads] { return ads->IsReadyInter(); });
        ads->ShowInterstitial(
            [this] {
                // Counts on the component through this, so it must still exist when the ad closes.
                // The logged game time can be compared with the label.
                ++completions;
                engine::Debug::Log("AdsPreview: interstitial closed at game time " + std::to_string(engine::Time::time()));
            },
            "preview");
    }
}

void AdsPreview::Update() {
    if (!clockLabel) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Game clock %.2f s", engine::Time::time());
    clockLabel->text = buf;
}

ENGINE_REGISTER_TYPE(AdsPreview)
