/*
 * Hooks each developer button to a manager call; a component on an object without a Button does
 * nothing, and the manager is fetched at each click rather than when the listener is added.
 */
#include "services/DeveloperButtons.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "services/AppReviewManager.h"
#include "services/NotificationManager.h"

void ButtonTestNotification::Start() {
    if (auto* b = GetComponent<engine::Button>())
        b->onClick.AddListener([] { NotificationManager::Instance()->FireTestNotification(); });
}

void ButtonAppReviewTest::Start() {
    if (auto* b = GetComponent<engine::Button>())
        b->onClick.AddListener([] { AppReviewManager::Instance()->RequestAppReview(); });
}

ENGINE_REGISTER_TYPE(ButtonTestNotification)
ENGINE_REGISTER_TYPE(ButtonAppReviewTest)
