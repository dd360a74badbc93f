#pragma once
// The text box of the tutorial popup.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "meta/Tutorial/TutorialData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class TutorialContent : public engine::Component {
    ENGINE_COMPONENT(TutorialContent)
public:
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::GameObject> bg;

    // Null hides it; otherwise it shows the content at the data's position.
    void SetData(const TutorialContentData* data);

    static void Reflect(engine::TypeBuilder<TutorialContent>& t);
};
