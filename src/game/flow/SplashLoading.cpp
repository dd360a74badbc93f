/*
 * Counts the opening, loads the next scene held back behind a progress bar, and shows an ad before
 * letting it activate. Load copies the load's progress into fillAmount, Update moves the image
 * toward it, and Load watches the image to know when the bar is full. It then gives the first
 * rectangle ad a limited time to arrive, hides it, picks a full-screen ad and shows the second
 * screen for a fixed time.
 */
#include "game/flow/SplashLoading.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/data/Profile.h"
#include "services/Ads.h"
#include "services/AppOpenAdsManager.h"

namespace {
engine::Ref<SplashLoading>& InstanceRef() {
    static engine::Ref<SplashLoading> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<SplashLoading>();
    }();
    return ref;
}
}  // namespace

void SplashLoading::Reflect(engine::TypeBuilder<SplashLoading>& t) {
    t.Field("sceneName", &SplashLoading::sceneName)
        .Field("fillImage", &SplashLoading::fillImage)
        .Field("fillSpeed", &SplashLoading::fillSpeed)
        .Field("waitMRectTimeOut", &SplashLoading::waitMRectTimeOut)
        .Field("loading2", &SplashLoading::loading2)
        .Field("uiSelectAge", &SplashLoading::uiSelectAge);
}

SplashLoading* SplashLoading::Instance() { return InstanceRef().get(); }

void SplashLoading::Awake() {
    if (fillImage) fillImage->fillAmount = 0;
    InstanceRef() = this;
    if (loading2) loading2->SetActive(false);
    if (uiSelectAge) uiSelectAge->SetActive(false);
    Profile& p = Profile::Instance();
    // Counted before the game scene loads, so GamePrepare sees this opening included: a stored 2
    // becomes 3 and leads to a review request there.
    p.SetOpenCount(p.OpenCount() + 1);
    p.RequestSave();
}

void SplashLoading::OnDestroy() {
    // A newer instance may have taken the reference in its Awake; the check leaves that one in
    // place.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void SplashLoading::Start() { StartCoroutine(Load()); }

void SplashLoading::Update() {
    if (!fillImage) return;
    fillImage->fillAmount =
        engine::Mathf::MoveTowards(fillImage->fillAmount, fillAmount, fillSpeed * engine::Time::deltaTime());
}

void SplashLoading::ShowAppOpenAd() {
    engine::Debug::Log("splash: no interstitial ready, app-open ad");
    AppOpenAdsManager::Instance()->ShowAppOpenAd();
}

engine::Routine SplashLoading::Load() {
    op_ = engine::SceneManager::LoadSceneAsync(sceneName);
    op_->allowSceneActivation = false;
    // A held-back load stops at 0.9: that counts as loaded.
    while (!op_->isDone && fillImage && fillImage->fillAmount < 1) {
        fillAmount = op_->progress >= 0.9f ? 1.0f : op_->progress;
        co_await engine::NextFrame();
    }
    // Passes at once when the loop ended on a full bar or there is no image; it waits if the load
    // was done before the image caught up.
    auto filled = engine::WaitUntil([this] { return !fillImage || fillImage->fillAmount > 0.99f; });
    co_await filled;

    // The field itself is the remaining time, so a value of 3 waits about three seconds at most.
    // Zero or less skips the wait, and a loaded rectangle ends it early.
    while (waitMRectTimeOut > 0 && !Ads::FirstMRectLoaded) {
        waitMRectTimeOut -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    Ads* ads = Ads::Instance();
    // The rectangle is taken down before a full-screen ad is requested.
    ads->HideMRect();
    if (ads->IsReadyInter())
        ads->ShowInterstitial([] { engine::Debug::Log("first intersisital splash close"); }, "first_loading");
    else
        ShowAppOpenAd();

    // The interstitial's callback just logs, so the routine goes on to the second screen without
    // waiting for the ad to close.
    if (loading2) loading2->SetActive(true);
    co_await engine::Wait(Loading2Duration);
    op_->allowSceneActivation = true;
}

ENGINE_REGISTER_TYPE(SplashLoading)
