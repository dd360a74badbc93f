#pragma once
// The store's in-app review. The manager picks the implementation when it starts: the iOS one
// (which does nothing) on an iPhone, otherwise the store flow of platform::IAppReview (whose
// desktop form writes each request to the log and <data dir>/review.jsonl). One set before it
// starts (a test's) is kept.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/Singletons/LazySingleton.h"

class AppReviewBase : public engine::Component {
public:
    virtual void RequestReview() = 0;
};

// Requests a review flow and launches it with the information that came back; errors end
// the attempt silently.
class AndroidAppReview : public AppReviewBase {
    ENGINE_COMPONENT(AndroidAppReview)
public:
    std::string reviewInfo;  // of the request in progress
    void RequestReview() override;
};

class iOSAppReview : public AppReviewBase {
    ENGINE_COMPONENT(iOSAppReview)
public:
    void RequestReview() override {}
};

class AppReviewManager : public LazySingleton<AppReviewManager> {
    ENGINE_COMPONENT(AppReviewManager)
public:
    engine::Ref<AndroidAppReview> androidAppReview;
    engine::Ref<iOSAppReview> iosAppReview;
    engine::Ref<AppReviewBase> appReview;  // the one in use

    void RequestAppReview() {
        if (AppReviewBase* r = appReview.get()) r->RequestReview();
    }
    void Init() override;
};
