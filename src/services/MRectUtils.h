#pragma once
// Where the medium rectangle ad goes: a UI placeholder turned into the MREC's top-left corner
// in density-independent units from the top-left of the screen, as the mediation SDK places it.
#include "engine/core/Math.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

class MRectUtils {
public:
    // Under the placeholder, centred horizontally, below the unsafe top band.
    static engine::Vector2 UpdateAdsPos(const engine::RectTransform& adPlaceRect, const engine::CanvasScaler& scaler);
    // The loading screen's layout: 125 units higher than UpdateAdsPos.
    static engine::Vector2 UpdateAdsPosLoading(const engine::RectTransform& adPlaceRect,
                                               const engine::CanvasScaler& scaler);
    // Screen pixels, y from the top: the screen's centre moved up by the anchored y.
    static engine::Vector2 GetScreenAnchorPosition(engine::Vector2 anchoredPosition, const engine::CanvasScaler& scaler);
    // The MREC's size in screen pixels.
    static engine::Vector2 GetMREctSize(const engine::CanvasScaler& scaler);
    // The size in UI units the loading screen gives its placeholder.
    static engine::Vector2 GetUISizeForMRect(const engine::CanvasScaler& scaler);
    // Screen pixels per density-independent unit, as the mediation SDK reports it.
    static float GetDPI();
    // Pixels from the top of the screen to the safe area (0 on the desktop).
    static float TopInset();
};
