#pragma once
// What the hole does when it swallows or grows: a flash of its rim and inner face
// (HoleCollectEffect), a scale bounce (HoleSpring), the camera shake (ShakeController) and
// the level-up text (LevelUpTextController). The scene binds them to the hole's hooks.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/Material.h"
#include "framework/Springs/Spring.h"

namespace engine {
class CameraImpulseSource;
class Renderer;
class Transform;
}  // namespace engine
namespace Tavo {
class SpringComposite;
class SpringScale;
}  // namespace Tavo

class HoleCollectEffect : public engine::Component {
    ENGINE_COMPONENT(HoleCollectEffect)
public:
    float damping = 0.2f;
    float frequency = 10;
    float force = 0.2f;
    Tavo::Spring::Spring collectSpring = Tavo::Spring::Spring::Build(0, 1).SetPosition(0);
    engine::Ref<engine::Renderer> holeRender;
    engine::Ref<engine::Renderer> innerFaceRender;

    HoleCollectEffect() { collectSpring.SetTarget(1); }
    void Pulse() { collectSpring.Pulse(force); }
    void Update() override;
    static void Reflect(engine::TypeBuilder<HoleCollectEffect>& t);

private:
    engine::MaterialPropertyBlock block_;  // reused: a new one a frame allocated its entries
};

// The hole's spawn spring: the first Pulse (or Active) takes the model's scale at that time
// as full size, so the bounce never fights the growth tween.
class HoleSpring : public engine::Component {
    ENGINE_COMPONENT(HoleSpring)
public:
    engine::Ref<Tavo::SpringScale> springScale;
    engine::Ref<Tavo::SpringComposite> composite;
    bool active = false;

    void Awake() override;
    void Active();
    void Pulse();
    static void Reflect(engine::TypeBuilder<HoleSpring>& t);
};

class ShakeController : public engine::Component {
    ENGINE_COMPONENT(ShakeController)
public:
    static ShakeController* Instance() { return instance_.get(); }
    engine::Ref<engine::CameraImpulseSource> holeLevelupImpulse;

    void HoleLevelUp();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<ShakeController>& t);

private:
    static inline engine::Ref<ShakeController> instance_;
};

class CollectTextController;

class LevelUpTextController : public engine::Component {
    ENGINE_COMPONENT(LevelUpTextController)
public:
    engine::Ref<engine::Transform> levelupHolder;
    // The XP texts give way while LEVEL UP! shows, so the two never overlap.
    engine::Ref<CollectTextController> collectTexts;

    // A text from the "LevelupText" pool at the holder's origin.
    void Show();
    static void Reflect(engine::TypeBuilder<LevelUpTextController>& t);
};
