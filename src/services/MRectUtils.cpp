/*
 * Converts a UI placeholder's anchored position into the spot where the mediation SDK draws the
 * rectangle ad. Positions go from canvas units to screen pixels and then, divided by the screen
 * density, to density-independent units. Canvas units are scaled by height alone, and the
 * placeholder's x is ignored, so the ad is centred horizontally.
 */
#include "services/MRectUtils.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/Platform.h"

namespace {
constexpr float MRecWidth = 300, MRecHeight = 250;  // density-independent units
constexpr float LoadingLift = 125;                  // units the loading layout sits higher
}  // namespace

float MRectUtils::GetDPI() {
    return platform::Platform::AdMediation().ScreenDensity();
}

float MRectUtils::TopInset() {
    return 0;
}

engine::Vector2 MRectUtils::GetMREctSize(const engine::CanvasScaler&) {
    const float d = GetDPI();
    return {MRecWidth * d, MRecHeight * d};
}

engine::Vector2 MRectUtils::GetScreenAnchorPosition(engine::Vector2 anchoredPosition,
                                                    const engine::CanvasScaler& scaler) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // With a reference height of 1920 on a 2400-pixel screen, an anchored y of -400 gives k = -500
    // and a result of 1200 + 500 = 1700 pixels from the top.
    const float k = anchoredPosition.y * h / scaler.referenceResolution.y;
    return {w / 2, h / 2 - k};
}

engine::Vector2 MRectUtils::UpdateAdsPos(const engine::RectTransform& adPlaceRect, const engine::CanvasScaler& scaler) {
    const engine::Vector2 p = GetScreenAnchorPosition(adPlaceRect.anchoredPosition(), scaler);
    const engine::Vector2 s = GetMREctSize(scaler);
    const float d = GetDPI();
    // Half the ad's size comes off in pixels, before the division. At density 3 the ad is 900 x
    // 750, so a centre of (540, 1700) gives a corner of (30, about 441.7).
    return {(p.x - s.x / 2) / d, (p.y - s.y / 2 - TopInset()) / d};
}

engine::Vector2 MRectUtils::UpdateAdsPosLoading(const engine::RectTransform& adPlaceRect,
                                                const engine::CanvasScaler& scaler) {
    engine::Vector2 p = UpdateAdsPos(adPlaceRect, scaler);
    p.y -= LoadingLift;
    return p;
}

engine::Vector2 MRectUtils::GetUISizeForMRect(const engine::CanvasScaler& scaler) {
    const engine::Vector2 ref = scaler.referenceResolution;
    engine::Debug::Log("Scaler referenceResolution: (" + std::to_string(ref.x) + ", " + std::to_string(ref.y) + ")");
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float aspect = w / h, refAspect = ref.x / ref.y;
    const float d = GetDPI();
    return {MRecWidth * d / (aspect / refAspect), MRecHeight * d * ref.y / h};
}
