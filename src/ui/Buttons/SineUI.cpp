/*
 * Each frame recomputes the anchored position from startPosition and the engine clock, so offsets
 * do not accumulate. At the defaults it swings 100 units either way about every 0.63 s.
 */
#include "ui/Buttons/SineUI.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

void SineUI::Start() {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) startPosition = rt->anchoredPosition();
}

void SineUI::Update() {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
        rt->setAnchoredPosition(startPosition + engine::Vector2(0, amplify * std::sin(frequency * engine::Time::time())));
}

ENGINE_REGISTER_TYPE(SineUI)
