#pragma once
// The store's in-app review. A phone build plugs in its store's implementation; the desktop
// has none, so a request does nothing there.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/Singletons/LazySingleton.h"

class AppReviewBase : public engine::Component {
public:
    virtual void RequestReview() = 0;
};

class AppReviewManager : public LazySingleton<AppReviewManager> {
    ENGINE_COMPONENT(AppReviewManager)
public:
    engine::Ref<AppReviewBase> appReview;  // the implementation in use, none on the desktop

    void RequestAppReview() {
        if (AppReviewBase* r = appReview.get()) r->RequestReview();
    }
};
