#pragma once
// A developer's level jump on the game screen: Next and Prev step the profile's level and
// load the gameplay scene at once, without the loading screen. Shown only in a developer run
// (--dev); a player's game hides it.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UISelectLevel : public engine::Component {
    ENGINE_COMPONENT(UISelectLevel)
public:
    engine::Ref<engine::Button> prevButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Text> levelText;  // "Lv N" between the two (none: no label)

    void Next();
    // One level back, never below 1 (on level 1 it reloads level 1).
    void Prev();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UISelectLevel>& t);

private:
    void Load(int level);
    int prevListener_ = 0, nextListener_ = 0;
};
