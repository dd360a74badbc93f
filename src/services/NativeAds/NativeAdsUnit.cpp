/*
 * Shows native ads on cards and controls when a card asks for one and when it becomes visible.
 * Enabling a holder starts a coroutine that has its view request an ad from the manager; the
 * answer fills the card and sets AdLoaded, which the holder polls before fading in. A paid
 * impression marks the ad as used, reports the revenue and can start the clock for a refresh at a
 * later enable. When a view is destroyed its ad goes back to the manager, which keeps or destroys
 * it. The battle panel only switches and fades the object that carries the card.
 */
#include "services/NativeAds/NativeAdsUnit.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "services/Ads.h"
#include "services/NativeAds/PelicorNativeAdsManager.h"
#include "services/TrackRevenueUtils.h"

namespace {
const engine::Color Green{0.2f, 0.8f, 0.3f, 1}, Red{0.9f, 0.25f, 0.2f, 1};
}

// ---------------------------------------------------------------------------- status widget
void PelicorNativeAdsStatus::Reflect(engine::TypeBuilder<PelicorNativeAdsStatus>& t) {
    t.Field("impressionNotice", &PelicorNativeAdsStatus::impressionNotice)
        .Field("ClickNotice", &PelicorNativeAdsStatus::ClickNotice)
        .Field("testContent", &PelicorNativeAdsStatus::testContent);
}

void PelicorNativeAdsStatus::Start() {
    PelicorNativeAdsManager* m = PelicorNativeAdsManager::Instance.get();
    if (testContent) testContent->SetActive(m && m->IsTest());
}

void PelicorNativeAdsStatus::SetImpressionNotice(bool value) {
    if (impressionNotice) impressionNotice->color = value ? Green : Red;
}
void PelicorNativeAdsStatus::SetClickNotice(bool value) {
    if (ClickNotice) ClickNotice->color = value ? Green : Red;
}

// ---------------------------------------------------------------------------- view
void NativeAdsUnitBase::Fetch() {
    // Cleared before the request because a cached ad is delivered inside the call below; clearing
    // it afterwards would wipe out that success. If no ad comes the callback does not run and the
    // flag stays false.
    AdLoaded = false;
    PelicorNativeAdsManager* m = PelicorNativeAdsManager::Instance.get();
    if (!m) return;
    engine::Ref<NativeAdsUnitBase> self(this);
    m->RequestNativeAdsByUnit([self](NativeAdsInfoPtr info) {
        if (!self) {
            // The view went while the ad was on its way: the ad is not lost.
            if (auto* m = PelicorNativeAdsManager::Instance.get()) m->CheckAddToCacheOrDestroyOldNativeAds(info);
            return;
        }
        // The view owns the ad it shows, so the replaced one is destroyed here and does not return
        // to the cache. The comparison keeps the ad about to be shown from being destroyed.
        if (self->nativeAdsInfo && self->nativeAdsInfo != info) self->nativeAdsInfo->DestroyNativeAds();
        self->nativeAdsInfo = info;
        self->UpdateUI_NativeAds();
        self->AdLoaded = true;
    });
}

void NativeAdsUnitBase::UpdateUI_NativeAds() {
    if (!nativeAdsInfo || !nativeAdsInfo->nativeAd) return;
    engine::Ref<NativeAdsUnitBase> self(this);
    // The handler is stored in the ad, which the info owns. A shared pointer captured here would
    // close a cycle and keep both alive, hence the weak one.
    std::weak_ptr<NativeAdsInfo> weak = nativeAdsInfo;
    nativeAdsInfo->nativeAd->OnPaidEvent = [self, weak](const platform::AdValue& value) {
        engine::Debug::Log("ad_impresstion Success");
        if (auto info = weak.lock(); info && self) self->StartCoroutine(self->OnPaid(info, value));
    };
    // The first fill brings the count to 1, which still lets the ad be reused by another view; a
    // second brings it to 2 and makes it old.
    nativeAdsInfo->SetTimesFillToUI();
    nativeAdsInfo->SetShowing(true);
    isRecordImpression = false;
}

// Takes its arguments by value because it resumes at the end of the frame, after the paid handler
// has returned, when references to them could dangle.
engine::Routine NativeAdsUnitBase::OnPaid(NativeAdsInfoPtr info, platform::AdValue value) {
    co_await engine::EndOfFrame();
    info->SetRecordImpression();
    if (PelicorNativeAdsStatus) PelicorNativeAdsStatus->SetImpressionNotice(true);
    OnTrackingRevenue(value);
    // Zero and negative values both turn the refresh off, since isRecordImpression then stays
    // false and OnEnable returns early.
    if (refreshTimeAfterImpression > 0) {
        curTimeImpression = engine::Time::time();
        isRecordImpression = true;
    }
}

void NativeAdsUnitBase::OnTrackingRevenue(const platform::AdValue& value) {
    TrackRevenueUtils::SendAdmodValueToFirebase(value);
    TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer(value, "native_banner");
}

void NativeAdsUnitBase::UpdateUI_Status() {
    if (!PelicorNativeAdsStatus) return;
    PelicorNativeAdsManager* m = PelicorNativeAdsManager::Instance.get();
    PelicorNativeAdsStatus->gameObject()->SetActive(m && m->IsTest());
    PelicorNativeAdsStatus->SetImpressionNotice(false);
    PelicorNativeAdsStatus->SetClickNotice(false);
}

// The age of a paid ad is checked on enable, not while the card stays visible. With a refresh time
// of 30 and payment at game time 100, enabling at 125 keeps the ad and enabling at 131 fetches a
// new one. This fetch goes straight to the manager, past the holder's 15-second cap.
void NativeAdsUnitBase::OnEnable() {
    UpdateUI_Status();
    if (!isRecordImpression) return;
    const float elapsed = engine::Time::time() - curTimeImpression;
    engine::Debug::Log("Check Refresh Ads: " + std::to_string(elapsed) + "/" + std::to_string(refreshTimeAfterImpression));
    if (elapsed > static_cast<float>(refreshTimeAfterImpression)) {
        curTimeImpression = engine::Time::time();
        // Cleared before the new ad arrives, so enabling the view again in the meantime does not
        // send a second refresh.
        isRecordImpression = false;
        Fetch();
    }
}

void NativeAdsUnitBase::OnDestroy() {
    if (!nativeAdsInfo) return;
    // Must come before the ad is handed back: the cache's age check skips entries marked as
    // showing, so a returned ad would otherwise never expire there.
    nativeAdsInfo->SetShowing(false);
    if (nativeAdsInfo->nativeAd) nativeAdsInfo->nativeAd->OnPaidEvent = nullptr;
    if (auto* m = PelicorNativeAdsManager::Instance.get()) m->CheckAddToCacheOrDestroyOldNativeAds(nativeAdsInfo);
    nativeAdsInfo.reset();
}

void NativeAdsUnitTest::Reflect(engine::TypeBuilder<NativeAdsUnitTest>& t) {
    // The base view is not registered itself; its fields reach the layout through each derived
    // type.
    ReflectBase(t);
    t.Field("imgAdsIcon", &NativeAdsUnitTest::imgAdsIcon)
        .Field("imgAdsLogo", &NativeAdsUnitTest::imgAdsLogo)
        .Field("imgAdsChoise", &NativeAdsUnitTest::imgAdsChoise)
        .Field("txtHeadline", &NativeAdsUnitTest::txtHeadline)
        .Field("txtAdsAdvertiser", &NativeAdsUnitTest::txtAdsAdvertiser)
        .Field("txtCallToAction", &NativeAdsUnitTest::txtCallToAction)
        .Field("txtStar", &NativeAdsUnitTest::txtStar);
}

void NativeAdsUnitTest::UpdateUI_NativeAds() {
    // The base call hooks the paid event and counts the fill; the rest only paints the card and is
    // skipped without an ad.
    NativeAdsUnitBase::UpdateUI_NativeAds();
    if (!nativeAdsInfo || !nativeAdsInfo->nativeAd) return;
    platform::NativeAd& ad = *nativeAdsInfo->nativeAd;
    // The images are vector art: the ad's colour stands for its icon and main image.
    if (imgAdsIcon) imgAdsIcon->color = ad.IconColor();
    if (imgAdsLogo && ad.HasImage()) {
        engine::Color c = ad.IconColor();
        // Mixes 60% of the colour with 40% white, so a channel of 0.5 becomes 0.7 and one of 0
        // becomes 0.4.
        imgAdsLogo->color = engine::Color(c.r * 0.6f + 0.4f, c.g * 0.6f + 0.4f, c.b * 0.6f + 0.4f, 1);
    }
    if (imgAdsChoise) imgAdsChoise->color = engine::Color(0.3f, 0.6f, 0.95f, 1);
    if (txtHeadline) txtHeadline->text = ad.Headline();
    if (txtAdsAdvertiser) txtAdsAdvertiser->text = ad.Advertiser();
    if (txtCallToAction) txtCallToAction->text = ad.CallToAction();
    std::vector<std::string> views;
    // Views are registered by object name, and widgets the layout leaves unset are passed over.
    auto add = [&](const engine::Component* c) {
        if (c) views.push_back(c->gameObject()->name);
    };
    add(imgAdsIcon.get());
    add(imgAdsChoise.get());
    add(txtHeadline.get());
    add(txtAdsAdvertiser.get());
    add(txtCallToAction.get());
    ad.RegisterViews(views);
}

// ---------------------------------------------------------------------------- holder
void PubScaleController::Reflect(engine::TypeBuilder<PubScaleController>& t) {
    t.Field("onlyShowUIWhenLoaed", &PubScaleController::onlyShowUIWhenLoaed)
        .Field("nativeAdHolder", &PubScaleController::nativeAdHolder);
}

void PubScaleController::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
}

void PubScaleController::OnEnable() {
    engine::Ref<PubScaleController> self(this);
    // The token lets OnDisable take the listener off again; without that, each enable would add
    // another one.
    removeAdsToken_ = Ads::OnRemoveAds.Add([self] {
        if (self) self->gameObject()->SetActive(false);
    });
    if (Ads::ActiveAds) StartCoroutine(FetchRoutine());
    // With ads removed the holder shows nothing, not an empty card.
    else if (onlyShowUIWhenLoaed && _canvasGroup) _canvasGroup->alpha = 0;
}

void PubScaleController::OnDisable() {
    Ads::OnRemoveAds.Remove(removeAdsToken_);
}

engine::Routine PubScaleController::FetchRoutine() {
    if (onlyShowUIWhenLoaed && _canvasGroup) _canvasGroup->alpha = 0;
    co_await engine::NextFrame();
    Fetch();
    if (!onlyShowUIWhenLoaed) co_return;
    if (_canvasGroup) _canvasGroup->alpha = 0;
    engine::Ref<NativeAdsUnitBase> holder = nativeAdHolder;
    // When the cap blocks the fetch, AdLoaded is still true from an earlier success, so the wait
    // ends and the old card fades back in. With no ad, or no view assigned, the condition stays
    // false and the card stays invisible.
    auto loaded = engine::WaitUntil([holder] { return holder && holder->AdLoaded; });
    co_await loaded;
    if (_canvasGroup) engine::DOFade(_canvasGroup.get(), 1, 0.2f);
}

void PubScaleController::Fetch() {
    const float now = engine::Time::time();
    // The comparison is strict: after a fetch at 40, one at 55 is refused and one at 56 passes.
    // The initial -1000 lets the first fetch through at game time 0.
    if (!(now - lastFetchAdTime > CAPPING_TIME)) return;
    engine::Debug::Log("Fetch NativeX");
    if (nativeAdHolder) nativeAdHolder->Fetch();
    // Counts the attempt, not the result, so a failed load also has to wait out the cap.
    lastFetchAdTime = now;
}

// ---------------------------------------------------------------------------- battle panel
void NativeBattleAnimation::Reflect(engine::TypeBuilder<NativeBattleAnimation>& t) {
    t.Field("nativeX", &NativeBattleAnimation::nativeX).Field("fadeDuration", &NativeBattleAnimation::fadeDuration);
}

void NativeBattleAnimation::Awake() {
    if (nativeX) nativeX->SetActive(false);
}

void NativeBattleAnimation::FadeIn() {
    if (!nativeX) return;
    nativeX->SetActive(true);
    // A holder that shows only a loaded ad fades its card in itself, once the ad is there;
    // fading here would put an empty card over the battle when nothing fills.
    if (auto* holder = nativeX->GetComponent<PubScaleController>(); holder && holder->onlyShowUIWhenLoaed) return;
    auto* group = nativeX->GetComponent<engine::CanvasGroup>();
    if (!group) return;
    // Ends a fade still running on this group, so that two tweens do not drive the same alpha.
    engine::Tweens::Kill(group);
    group->alpha = 0;
    engine::DOFade(group, 1, fadeDuration).SetUpdate(true);
}

void NativeBattleAnimation::FadeOut() {
    if (!nativeX) return;
    auto* group = nativeX->GetComponent<engine::CanvasGroup>();
    // Without a group there is nothing to fade, so the panel is hidden at once.
    if (!group) {
        nativeX->SetActive(false);
        return;
    }
    engine::Tweens::Kill(group);
    engine::Ref<engine::GameObject> panel = nativeX;
    // The panel stays active until the fade ends, since hiding it earlier would cut the fade off.
    // The reference is checked because the panel may be destroyed meanwhile.
    engine::DOFade(group, 0, fadeDuration).SetUpdate(true).OnComplete([panel] {
        if (panel) panel->SetActive(false);
    });
}

ENGINE_REGISTER_TYPE(PelicorNativeAdsStatus)
ENGINE_REGISTER_TYPE(NativeAdsUnitTest)
ENGINE_REGISTER_TYPE(PubScaleController)
ENGINE_REGISTER_TYPE(NativeBattleAnimation)
