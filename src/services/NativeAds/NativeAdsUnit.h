#pragma once
// The UI side of native ads: a view that shows one ad (NativeAdsUnitBase, laid out by
// NativeAdsUnitTest), the test-mode status widget, and PubScaleController, the on-screen holder
// that asks its view to fetch at most once every 15 s of game time and fades it in once it has
// an ad.
#include <functional>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/NativeAds/NativeAdsInfo.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class PelicorNativeAdsStatus : public engine::Component {
    ENGINE_COMPONENT(PelicorNativeAdsStatus)
public:
    engine::Ref<engine::Image> impressionNotice, ClickNotice;
    engine::Ref<engine::GameObject> testContent;

    void SetImpressionNotice(bool value);
    void SetClickNotice(bool value);
    static void Reflect(engine::TypeBuilder<PelicorNativeAdsStatus>& t);
    void Start() override;
};

class NativeAdsUnitBase : public engine::Component {
public:
    engine::Ref<::PelicorNativeAdsStatus> PelicorNativeAdsStatus;
    bool autoFetchAdsInOnEnable = true;  // kept for the layouts; the holder decides when to fetch
    int refreshTimeAfterImpression = -1;  // seconds of game time; -1 never refreshes
    NativeAdsInfoPtr nativeAdsInfo;
    float curTimeImpression = 0;  // game time of the last paid impression
    bool isRecordImpression = false;
    bool AdLoaded = false;

    // Asks the module for an ad; AdLoaded once it is shown.
    void Fetch();
    virtual void UpdateUI_NativeAds();
    virtual void OnTrackingRevenue(const platform::AdValue& value);
    // The status widget: on only in test mode, both notices red.
    void UpdateUI_Status();

    void OnEnable() override;
    void OnDestroy() override;

protected:
    template <class T>
    static void ReflectBase(engine::TypeBuilder<T>& t) {
        t.Field("PelicorNativeAdsStatus", &T::PelicorNativeAdsStatus)
            .Field("autoFetchAdsInOnEnable", &T::autoFetchAdsInOnEnable)
            .Field("refreshTimeAfterImpression", &T::refreshTimeAfterImpression);
    }

private:
    engine::Routine OnPaid(NativeAdsInfoPtr info, platform::AdValue value);
};

class NativeAdsUnitTest : public NativeAdsUnitBase {
    ENGINE_COMPONENT(NativeAdsUnitTest)
public:
    engine::Ref<engine::Image> imgAdsIcon, imgAdsLogo, imgAdsChoise;
    engine::Ref<engine::Text> txtHeadline, txtAdsAdvertiser, txtCallToAction, txtStar;

    void UpdateUI_NativeAds() override;
    static void Reflect(engine::TypeBuilder<NativeAdsUnitTest>& t);
};

class PubScaleController : public engine::Component {
    ENGINE_COMPONENT(PubScaleController)
public:
    static constexpr float CAPPING_TIME = 15;  // seconds of game time between fetches

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float lastFetchAdTime = -1000;
    bool onlyShowUIWhenLoaed = true;
    engine::Ref<NativeAdsUnitBase> nativeAdHolder;

    void Fetch();

    static void Reflect(engine::TypeBuilder<PubScaleController>& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine FetchRoutine();
    int removeAdsToken_ = 0;
};

// The battle screen's native-ad panel: hidden at first, faded in when the battle starts and
// out when it ends.
class NativeBattleAnimation : public engine::Component {
    ENGINE_COMPONENT(NativeBattleAnimation)
public:
    engine::Ref<engine::GameObject> nativeX;
    float fadeDuration = 0.35f;  // seconds of real time

    void FadeIn();
    void FadeOut();
    static void Reflect(engine::TypeBuilder<NativeBattleAnimation>& t);
    void Awake() override;
};
