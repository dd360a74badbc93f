#include "services/AppReviewManager.h"

ENGINE_REGISTER_TYPE(AppReviewManager)
