/*
 * Runs the store review in two asynchronous steps, first getting the review information and then
 * launching the flow with it; the manager creates both implementations and selects one at compile
 * time.
 */
#include "services/AppReviewManager.h"

#include "engine/core/GameObject.h"
#include "platform/Platform.h"

void AndroidAppReview::RequestReview() {
    engine::Ref<AndroidAppReview> self(this);
    platform::Platform::AppReview().RequestReviewFlow([self](const std::string& info, const std::string& error) {
        // Empty information ends the attempt just as an error does, since the launch needs it.
        if (!self || !error.empty() || info.empty()) return;
        self->reviewInfo = info;
        platform::Platform::AppReview().LaunchReviewFlow(info, [self] {
            if (self) self->reviewInfo.clear();
        });
    });
}

void AppReviewManager::Init() {
    LazySingleton<AppReviewManager>::Init();
    androidAppReview = gameObject()->AddComponent<AndroidAppReview>();
    iosAppReview = gameObject()->AddComponent<iOSAppReview>();
#if defined(__APPLE__)
    if (!appReview) appReview = iosAppReview.get();
#else
    if (!appReview) appReview = androidAppReview.get();
#endif
}

ENGINE_REGISTER_TYPE(AndroidAppReview)
ENGINE_REGISTER_TYPE(iOSAppReview)
ENGINE_REGISTER_TYPE(AppReviewManager)
