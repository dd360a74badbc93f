#pragma once
// One tab of the skin shop: grows, comes to the front and turns white while selected.
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class UICategoryButton : public engine::Component {
    ENGINE_COMPONENT(UICategoryButton)
public:
    engine::Ref<engine::GameObject> background;  // shown while selected
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> button;
    std::function<void()> OnSelect;

    void Init(std::function<void()> onSelect);
    void Select();
    void Unselect();
    void OnClick();
    bool IsSelected() const { return selected_; }

    static void Reflect(engine::TypeBuilder<UICategoryButton>& t);

private:
    engine::Color _colorText = engine::Color::White();
    bool inited_ = false;
    bool selected_ = false;
};
