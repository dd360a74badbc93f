#pragma once
// "Tap to continue" on the tutorial popup: a tap runs the data's callback.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "meta/Tutorial/TutorialData.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

class TapContinue : public engine::Component {
    ENGINE_COMPONENT(TapContinue)
public:
    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::RectTransform> tapText;  // moved to the data's position
    engine::Ref<engine::Button> button;
    TapContinueData tapContinueData;

    // Null hides it.
    void SetData(const TapContinueData* data);
    void ButtonTapToStart();

    static void Reflect(engine::TypeBuilder<TapContinue>& t);
    void Start() override;
};
