#pragma once
// Developer test buttons: each hooks its own button when it starts.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

// Schedules the test reminder (id 1000, one minute from now).
class ButtonTestNotification : public engine::Component {
    ENGINE_COMPONENT(ButtonTestNotification)
public:
    void Start() override;
};

// Asks for the store review.
class ButtonAppReviewTest : public engine::Component {
    ENGINE_COMPONENT(ButtonAppReviewTest)
public:
    void Start() override;
};
