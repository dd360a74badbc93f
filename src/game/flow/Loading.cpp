/*
 * Carries one overlay across a scene change. StartLoadingScene clears the previous run and starts
 * LoadingRoutine, which moves the target fillAmount while Update draws the bar toward it. The
 * routine waits for the drawn bar rather than the target, then sets sceneReleased_ and lets the
 * scene activate. From then on TryHideLoading may fade the overlay out, and the end of that fade
 * resets the flags for the next load.
 */
#include "game/flow/Loading.h"

#include <sstream>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/FunnyLoading.h"
#include "game/level/PoolManager.h"
#include "services/Ads.h"
#include "services/MRectUtils.h"

namespace {
// The function-local static is built at first use and registers its reset once. The reset calls
// InstanceRef again, which is fine later but must not happen during this initialisation.
engine::Ref<Loading>& InstanceRef() {
    static engine::Ref<Loading> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<Loading>();
    }();
    return ref;
}
}  // namespace

void Loading::Reflect(engine::TypeBuilder<Loading>& t) {
    t.Field("fillImage", &Loading::fillImage)
        .Field("fillSpeed", &Loading::fillSpeed)
        .Field("funnyTimeRange", &Loading::funnyTimeRange)
        .Field("loadingCanvasGroup", &Loading::loadingCanvasGroup)
        .Field("adplaceRect", &Loading::adplaceRect)
        .Field("visualAdsPlace", &Loading::visualAdsPlace)
        .Field("fixedWidth", &Loading::fixedWidth)
        .Field("fixedHeight", &Loading::fixedHeight)
        .Field("scaler", &Loading::scaler)
        .Field("funnyLoading", &Loading::funnyLoading)
        .Method("TestLoading", &Loading::TestLoading);
}

Loading* Loading::Instance() { return InstanceRef().get(); }

Loading& Loading::Ensure() {
    if (Loading* l = Instance()) return *l;
    engine::GameObject* go = engine::Prefab::Instantiate(PrefabPath);
    Loading* l = go->GetComponent<Loading>();
    // The function returns a reference and so cannot report a missing component with null; it
    // throws instead.
    if (!l) throw std::runtime_error(std::string(PrefabPath) + " has no Loading component");
    return *l;
}

void Loading::Awake() {
    if (Loading* existing = Instance()) {
        // A duplicate on another object takes that whole object with it. A second component on the
        // same object is just left unregistered, since destroying the object would remove the
        // existing overlay too.
        if (existing->gameObject() != gameObject()) engine::Destroy(gameObject());
        return;
    }
    InstanceRef() = this;
    if (!scaler) scaler = GetComponent<engine::CanvasScaler>();
    if (visualAdsPlace) visualAdsPlace->gameObject()->SetActive(false);
    engine::DontDestroyOnLoad(gameObject());
    ResetLoading();
}

void Loading::OnDestroy() {
    // The check keeps a duplicate destroyed in Awake from clearing the reference to the real
    // overlay.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

bool Loading::IsShown() const {
    // An overlay that is fading out still counts as shown, until ResetLoading deactivates its
    // object.
    const engine::GameObject* root = loadingCanvasGroup ? loadingCanvasGroup->gameObject() : nullptr;
    return root && root->activeSelf();
}

void Loading::Update() {
    if (!isLoading || !fillImage) return;
    // MoveTowards stops exactly at the target, so the bar can reach a full 1. At the default speed
    // of 3 an empty bar fills in a third of a second.
    fillImage->fillAmount =
        engine::Mathf::MoveTowards(fillImage->fillAmount, fillAmount, fillSpeed * engine::Time::deltaTime());
}

void Loading::StartLoadingScene(const std::string& name, std::function<void()> complete) {
    sceneName = name;
    loadingComplete = std::move(complete);
    // The reset must precede the new routine, which sets isLoading and shows the overlay; done
    // afterwards it could undo both. Stopping the old routine leaves a single one driving the
    // target.
    ResetLoading();
    StopAllCoroutines();
    StartCoroutine(LoadingRoutine());
}

void Loading::TestLoading() { StartLoadingScene("Gameplay", nullptr); }

void Loading::ResetLoading() {
    Hide();
    if (fillImage) fillImage->fillAmount = 0;
    isLoading = false;
    sceneReleased_ = false;
    fillAmount = 0;
}

void Loading::Hide() {
    if (loadingCanvasGroup) loadingCanvasGroup->gameObject()->SetActive(false);
    if (FunnyLoading* funny = funnyLoading.get()) funny->StopLoading();
}

void Loading::PlaceMRect() {
    engine::RectTransform* place = adplaceRect.get();
    engine::CanvasScaler* canvasScaler = scaler.get();
    // Without a place or a scaler no ad is shown, and the loading goes on.
    if (!place || !canvasScaler) return;
    const float dpp = MRectUtils::GetDPI();
    const engine::Vector2 pos = MRectUtils::UpdateAdsPosLoading(*place, *canvasScaler);
    const engine::Vector2 uiSize = MRectUtils::GetUISizeForMRect(*canvasScaler);
    std::ostringstream msg;
    msg << "mrect dpp: " << dpp;
    engine::Debug::Log(msg.str());
    // Empties the stream, so the next message does not repeat this one.
    msg.str("");
    msg << "mrect pos: " << pos.x << ", " << pos.y;
    engine::Debug::Log(msg.str());
    msg.str("");
    msg << "mrect uiSize: " << uiSize.x << ", " << uiSize.y;
    engine::Debug::Log(msg.str());
    // The place is the ad's size plus a fixed allowance: a 300 by 250 ad gives 506 by 815.7 with
    // the defaults.
    place->setSizeDelta(uiSize + engine::Vector2(fixedWidth, fixedHeight));
    Ads* ads = Ads::Instance();
    ads->ShowMRect();
    ads->UpdateRectPosition(pos);
}

engine::Routine Loading::LoadingRoutine() {
    isLoading = true;
    if (loadingCanvasGroup) {
        loadingCanvasGroup->gameObject()->SetActive(true);
        loadingCanvasGroup->transform()->SetAsLastSibling();
    }
    if (FunnyLoading* funny = funnyLoading.get()) funny->StartLoading();
    PlaceMRect();
    if (engine::CanvasGroup* group = loadingCanvasGroup.get()) {
        // A fade-out still running on this group would fight the new fade and end in ResetLoading,
        // hiding the overlay in the middle of the load.
        engine::Tweens::Kill(group);
        group->alpha = 0;
        engine::DOFade(group, 1, FadeDuration).SetTarget(group);
    }

    // Opening progress: the bar runs part-way whatever the load does.
    const float opening = engine::Random::Range(0.3f, 0.5f);
    // With the default range the target takes 1 to 10 seconds to reach 0.3 to 0.5. The tween moves
    // the target, and Update moves the image after it.
    const float openingTime = engine::Random::Range(funnyTimeRange.x, funnyTimeRange.y);
    engine::Tween open = engine::Tweens::To([this] { return fillAmount; }, [this](float v) { fillAmount = v; },
                                            opening, openingTime)
                             .SetTarget(this);
    co_await open;

    if (PoolManager* pools = PoolManager::Instance()) pools->RePoolAll();
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
    // Keeps the old scene in place until the bar has filled and the hold is over.
    op->allowSceneActivation = false;
    // A held-back load stops at 0.9: that counts as loaded.
    while (!op->isDone && fillAmount < 1) {
        // A progress of 0.6 sets the target to 0.6; at 0.9 it jumps to 1, which ends the loop at
        // its next test.
        fillAmount = op->progress >= 0.9f ? 1.0f : op->progress;
        co_await engine::NextFrame();
    }
    // The target jumps to 1 at once but the image lags: from 0.4 at speed 3 it needs another 0.2
    // seconds. With no image there is nothing to wait for.
    auto full = engine::WaitUntil([this] { return !fillImage || fillImage->fillAmount >= 1.0f; });
    co_await full;
    co_await engine::Wait(HoldAfterLoad);
    // Set before activation, so a controller starting in the new scene is not turned away by
    // TryHideLoading.
    sceneReleased_ = true;
    op->allowSceneActivation = true;
}

void Loading::TryHideLoading() {
    Loading* l = Instance();
    // A controller that starts while a load is still under way belongs to the old scene.
    if (!l || !l->IsShown() || (l->isLoading && !l->sceneReleased_)) return;
    // Not null here, because IsShown is false without a group.
    engine::CanvasGroup* group = l->loadingCanvasGroup.get();
    engine::Tweens::Kill(group);
    // The callback holds a checked reference instead of a raw pointer, so a fade that ends after
    // the overlay is destroyed resets nothing.
    engine::Ref<Loading> self(l);
    engine::DOFade(group, 0, FadeDuration).SetTarget(group).OnComplete([self] {
        if (self) self->ResetLoading();
    });
    // Called as the fade-out starts, not when it ends. The copy stays valid if the callback starts
    // another load and so replaces loadingComplete.
    if (auto done = l->loadingComplete) done();
}

ENGINE_REGISTER_TYPE(Loading)
