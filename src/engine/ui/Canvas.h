#pragma once
// Canvases (roots of UI trees and sorting groups), their scaler, and canvas groups.
//
// A root canvas in screen space covers the screen: its transform maps canvas units to screen
// pixels. Without a CanvasScaler the canvas is the 1080 x 1920 portrait reference, scaled to
// fit the screen and centred (letterboxed); at the default 540 x 960 screen one canvas unit is
// half a pixel. A nested canvas with overrideSorting draws (and is ray-cast) as its own group.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace engine {

class RectTransform;

ENGINE_ENUM(RenderMode, ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2)
ENGINE_ENUM(ScreenMatchMode, MatchWidthOrHeight = 0, Expand = 1, Shrink = 2, Letterbox = 3)

// Sorting layers in drawing order: "Default" then "Top". Unknown names sort as "Default".
int SortingLayerValue(const std::string& name);

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // ScreenSpaceCamera draws as overlay
    int sortingOrder = 0;
    // A nested canvas draws in its own sorting group only when this is set.
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    // Kept for layouts that set it; the renderer has a single vertex format.
    int additionalShaderChannels = 0;

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose sorting this one draws with: itself when root or overriding, else
    // the nearest such canvas above it.
    const Canvas* sortingCanvas() const;
    // Screen pixels per canvas unit (of the root canvas).
    float scaleFactor() const;
    int sortingLayerValue() const { return SortingLayerValue(sortingLayerName); }
    RectTransform* rectTransform() const;

    // Brings every canvas's screen placement and layout up to date now.
    static void ForceUpdateCanvases();

    static void Reflect(TypeBuilder<Canvas>& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class CanvasSystem;
    float scale_ = 1;
    bool driven_ = false;  // placed on the screen by the canvas system
};

// How a root canvas maps the reference resolution to the screen.
//   MatchWidthOrHeight  scale between fitting the width (0) and the height (1), log-blended;
//                       the canvas covers the whole screen
//   Expand / Shrink     the smaller / larger of the two fits; the canvas covers the screen
//   Letterbox           the smaller fit; the canvas is exactly the reference, centred
class CanvasScaler : public Component {
    ENGINE_COMPONENT(CanvasScaler)
public:
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Letterbox;
    float matchWidthOrHeight = 0;

    // Scale (screen px per canvas unit), canvas size in canvas units and the screen offset of
    // its bottom-left corner, for a screen of w x h pixels.
    void Compute(float w, float h, float& scale, Vector2& canvasSize, Vector2& offset) const;
    static void ComputeFor(Vector2 reference, ScreenMatchMode mode, float match, float w, float h,
                           float& scale, Vector2& canvasSize, Vector2& offset);

    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

// Fades, disables or makes click-through a whole subtree. Nested groups multiply their alpha
// and combine their flags, up to a group with ignoreParentGroups.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t);

    // The combined effect of the groups on `go` and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool BlocksRaycasts(const GameObject* go);
};

// Every canvas is ray-cast; this marker is kept so layouts that name it load.
class GraphicRaycaster : public Component {
    ENGINE_COMPONENT(GraphicRaycaster)
public:
    static void Reflect(TypeBuilder<GraphicRaycaster>&) {}
};

}  // namespace engine
