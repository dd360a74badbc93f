#pragma once
// One floating "+3.0 <energy>" text over the hole: appears at the screen point above its
// target, rises by a curve-scaled speed every frame, then goes back to its pool.
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class PowerCollecTextSetting;

class CollectText : public engine::Component {
    ENGINE_COMPONENT(CollectText)
public:
    std::shared_ptr<PowerCollecTextSetting> setting;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Text> text;
    float time = 0;
    float speed = 0;

    // Starts a life at the target's screen point, raised so its bottom edge is at or above
    // `lowestY` (screen pixels).
    void Set(const std::string& value, engine::Transform* target, float lowestY = -1e9f);
    void Update() override;
    void Awake() override;
    static void Reflect(engine::TypeBuilder<CollectText>& t);

private:
    void ApplyCurves(float t);
    bool targetSet_ = false;
};
