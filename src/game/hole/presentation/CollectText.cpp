/*
 * Runs one floating text: Set fills and places it, then Update moves, scales and recolours it by
 * curves and deactivates the object at the end of its life. Progress t goes from 0 to 1, and
 * ApplyCurves turns it into colour, scale and the rise speed that Update applies in the same
 * frame. The target's position is read only in Set, but losing the target later freezes the text.
 */
#include "game/hole/presentation/CollectText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hole/presentation/PowerCollecTextSetting.h"

ENGINE_REGISTER_TYPE(CollectText)
ENGINE_REGISTER_TYPE(PowerCollecTextSetting)

void CollectText::Reflect(engine::TypeBuilder<CollectText>& t) {
    t.Field("setting", &CollectText::setting).Field("text", &CollectText::text);
}

void CollectText::Awake() {
    if (!text) text = GetComponentInChildren<engine::Text>(true);
    if (!setting) setting = std::make_shared<PowerCollecTextSetting>();
}

void CollectText::ApplyCurves(float t) {
    speed = setting->UpSpeedOverLifeTime.Evaluate(t) * setting->upSpeed;
    if (engine::Text* label = text.get()) label->color = setting->colorOverLifeTime.Evaluate(t);
    const float s = setting->ScaleOverLifeTime.Evaluate(t);
    transform()->setLocalScale(engine::Vector3(s, s, 1));
}

void CollectText::Set(const std::string& value, engine::Transform* newTarget, float lowestY) {
    // ApplyCurves dereferences setting, so Set does not count on Awake having run.
    if (!setting) Awake();
    target = newTarget;
    // Lets Update tell a text that never had a target, which still plays, from one whose target is
    // gone.
    targetSet_ = newTarget != nullptr;
    if (engine::Text* label = text.get()) label->text = value;
    ApplyCurves(0);
    time = 0;
    if (newTarget) {
        engine::Vector2 screen;
        world()->System<engine::CanvasSystem>().Project(
            newTarget->position() + engine::Vector3(0, setting->offsetHeight, 0), screen);
        const engine::Vector3 p = transform()->position();
        float y = screen.y;
        if (const auto* rect = dynamic_cast<const engine::RectTransform*>(transform())) {
            engine::Vector3 c[4];
            rect->GetWorldCorners(c);
            // The bracket is the height of the pivot above the bottom edge: with lowestY 300 and a
            // pivot 20 above the edge, y is at least 320. ApplyCurves(0) came first, so the
            // corners already have the starting scale.
            y = std::max(y, lowestY + (p.y - c[0].y));
        }
        transform()->setPosition(engine::Vector3(screen.x, y, p.z));
    }
}

void CollectText::Update() {
    // A text whose hole went away (scene change) waits for its pool.
    if (targetSet_ && !target) return;
    time += engine::Time::deltaTime();
    // The floor keeps a zero lifetime from dividing by zero.
    const float life = std::max(setting->lifeTime, 1e-4f);
    const float t = std::min(time / life, 1.0f);
    ApplyCurves(t);
    // UI units are screen pixels times the holder's scale.
    const engine::Transform* parent = transform()->parent();
    const float ppu = parent ? std::fabs(parent->lossyScale().y) : 1.0f;
    // The speed is per 1/60 s frame, so a slower frame rate rises as far.
    const float frames = engine::Time::deltaTime() * 60.0f;
    // At speed 2 and parent scale 0.5 this adds 1 pixel in a 1/60 s frame and 2 pixels in a 1/30 s
    // frame.
    transform()->setPosition(transform()->position() + engine::Vector3(0, speed * ppu * frames, 0));
    if (time > setting->lifeTime) {
        time = setting->lifeTime;
        gameObject()->SetActive(false);
    }
}
