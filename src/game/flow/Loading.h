#pragma once
// The loading overlay: one for the whole process, it covers every reload of the gameplay
// scene with a progress bar, the soldiers' decoration and the medium rectangle ad. The bar
// first runs an opening animation (so even an instant load shows the screen for a moment),
// then follows the held-back load to 0.9, fills up, and the overlay stays 3.5 s more before
// the new scene activates; the new scene's controller hides it (TryHideLoading).
#include <functional>
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncOperation;
class CanvasGroup;
class CanvasScaler;
class Image;
class RectTransform;
}  // namespace engine
class FunnyLoading;

class Loading : public engine::Component {
    ENGINE_COMPONENT(Loading)
public:
    static constexpr const char* PrefabPath = "Popups/Loading";
    static constexpr float FadeDuration = 0.5f;   // seconds of the overlay's fade in and out
    static constexpr float HoldAfterLoad = 3.5f;  // seconds the full bar stays before activation

    engine::Ref<engine::Image> fillImage;
    float fillSpeed = 3;  // fill per second
    float fillAmount = 0;  // the bar's target
    std::string sceneName;
    bool isLoading = false;
    std::function<void()> loadingComplete;
    engine::Vector2 funnyTimeRange{1, 10};  // seconds of the opening animation, lowest and highest
    engine::Ref<engine::CanvasGroup> loadingCanvasGroup;
    engine::Ref<engine::RectTransform> adplaceRect;  // where the medium rectangle ad goes
    engine::Ref<engine::RectTransform> visualAdsPlace;
    float fixedWidth = 206, fixedHeight = 565.7f;
    engine::Ref<engine::CanvasScaler> scaler;
    engine::Ref<FunnyLoading> funnyLoading;

    static Loading* Instance();
    // The overlay, made from its prefab when the process has none yet.
    static Loading& Ensure();

    void StartLoadingScene(const std::string& sceneName, std::function<void()> complete);
    void TestLoading();
    // Fades the overlay out when it is shown; nothing otherwise.
    static void TryHideLoading();
    void ResetLoading();
    bool IsShown() const;

    static void Reflect(engine::TypeBuilder<Loading>& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine LoadingRoutine();
    // Sizes the ad's place for the loading layout and shows the medium rectangle there.
    void PlaceMRect();
    void Hide();
    bool sceneReleased_ = false;  // the new scene may activate; its controller hides the overlay
};
