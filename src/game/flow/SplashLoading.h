#pragma once
// The first scene's loader: counts the launch, loads the gameplay scene behind its bar with
// activation held back, waits (bounded) for the first medium rectangle ad, shows the first
// full-screen ad (an interstitial when one is ready, else the app-open ad), shows its second
// visual for 2 s and lets the gameplay scene in. Game time, and so the bar, stands still while
// the consent check runs.
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncOperation;
class GameObject;
class Image;
}  // namespace engine

class SplashLoading : public engine::Component {
    ENGINE_COMPONENT(SplashLoading)
public:
    static constexpr float Loading2Duration = 2;  // seconds the second visual shows

    std::string sceneName = "Gameplay";
    engine::Ref<engine::Image> fillImage;
    float fillSpeed = 3;  // fill per second
    float fillAmount = 0;
    float waitMRectTimeOut = 1.5f;  // seconds of game time, counted down
    engine::Ref<engine::GameObject> loading2;
    engine::Ref<engine::GameObject> uiSelectAge;

    static SplashLoading* Instance();
    // The first full-screen ad when no interstitial is ready: the app-open ad.
    void ShowAppOpenAd();
    // The load under way (null before Start).
    const std::shared_ptr<engine::AsyncOperation>& operation() const { return op_; }

    static void Reflect(engine::TypeBuilder<SplashLoading>& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
    std::shared_ptr<engine::AsyncOperation> op_;
};
