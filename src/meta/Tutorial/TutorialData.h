#pragma once
// What a tutorial popup shows; each record may be left out (null), and that part stays hidden.
#include <functional>
#include <string>

#include "engine/core/Math.h"

struct HandTutData {
    bool showHand = false;
};

struct TutorialContentData {
    std::string content;
    engine::Vector2 position{0, 0};  // world position of the text box
};

struct TapContinueData {
    engine::Vector2 position{0, 0};
    std::function<void()> callback;  // run by a tap
};

struct DelayData {
    float timeDelay = 1;  // seconds of real time before the popup's data applies
    std::function<void()> OnComplete;
};
