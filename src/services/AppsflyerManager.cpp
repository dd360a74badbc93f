/*
 * Passes the component's start on to the platform's attribution layer.
 */
#include "services/AppsflyerManager.h"

#include "platform/Platform.h"

void AppsflyerManager::Start() {
    platform::Platform::Attribution().StartAdRevenue();
}

ENGINE_REGISTER_TYPE(AppsflyerManager)
