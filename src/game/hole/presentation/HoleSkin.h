#pragma once
// The hole's looks: one HoleSkin model per skin under the hole, and the manager that shows the
// equipped one and colours the rim and inner face with the skin's gradient.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/SkinType.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine
struct HoleSkinData;

class HoleSkin : public engine::Component {
    ENGINE_COMPONENT(HoleSkin)
public:
    SkinType skinType = SkinType::None;
    engine::Ref<engine::Renderer> innerRender;
    static void Reflect(engine::TypeBuilder<HoleSkin>& t);
};

class HoleSkinManager : public engine::Component {
    ENGINE_COMPONENT(HoleSkinManager)
public:
    // Every HoleSkin below the manager when left empty.
    std::vector<engine::Ref<HoleSkin>> skins;
    engine::Ref<engine::GameObject> xpGroup;
    engine::Ref<engine::Renderer> holeGradientRender;
    engine::Ref<HoleSkin> currentHoleSkin;
    int skinIndex = 0;
    SkinType testSkin = SkinType::None;
    // The developer keys (Left / Right arrow) step through the skins.
    bool developerKeys = true;

    void SetSkin(SkinType type);
    void SetData(const HoleSkinData& data);
    // Moves `step` skins along the list (clamped), when developerKeys allows it.
    void StepSkin(int step);

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<HoleSkinManager>& t);
};
