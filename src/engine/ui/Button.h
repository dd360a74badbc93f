#pragma once
// Selectable: the interactable state and colour-tint transition shared by controls; the
// keyboard's and gamepad's focus (UINavigation) moves among them.
// Button: raises onClick when tapped while interactable (its own flag and every canvas
// group above it).
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of real time

    static void Reflect(TypeBuilder<ColorBlock>& t);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    ENGINE_COMPONENT(Selectable)
public:
    ENGINE_NESTED_ENUM(Transition, None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3)
    ENGINE_NESTED_ENUM(SelectionState, Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4)

    bool interactable = true;
    Transition transition = Transition::ColorTint;  // SpriteSwap and Animation act as None
    ColorBlock colors;
    // The graphic tinted; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;

    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ && hovered_; }
    // Holds the keyboard's and gamepad's focus (shown as Selected when not pressed or hovered).
    bool IsFocused() const { return focused_; }
    // Called by the focus when it arrives or leaves.
    void SetFocused(bool focused);
    SelectionState currentSelectionState() const { return state_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    static void Reflect(TypeBuilder<Selectable>& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows changes of interactable and of the canvas groups.
    void LateUpdate() override;

protected:
    void Refresh(bool instant);

private:
    bool pressed_ = false;
    bool hovered_ = false;
    bool focused_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool applied_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    // Content bindings and code listeners (AddListener / RemoveAllListeners).
    BoundEvent onClick;

    void OnPointerClick(PointerEventData& e) override;
    // What a tap does: invokes onClick when active and interactable.
    void Press();

    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
