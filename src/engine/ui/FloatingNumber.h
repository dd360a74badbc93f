#pragma once
// A number (or any short text) that pops up at a point, rises and fades, then deactivates
// itself (ready for a pool) or, with destroyOnFinish, destroys its object.
//   t in [0, popTime]            scale grows from 1 to popScale, then settles back to 1 by 2 x popTime
//   t in [0, lifeTime]           rises riseDistance canvas units (easing out)
//   t in [fadeStart x lifeTime, lifeTime]   alpha falls to 0
// Its object is a UI object under a screen-space canvas; the Text is its own or a child's.
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

namespace engine {

class Text;
class Transform;

class FloatingNumber : public Component {
    ENGINE_COMPONENT(FloatingNumber)
public:
    Ref<Text> text;
    float lifeTime = 0.9f;
    float riseDistance = 120;
    float popScale = 1.35f;
    float popTime = 0.1f;
    float fadeStart = 0.5f;
    bool useUnscaledTime = false;
    bool destroyOnFinish = false;
    BoundEvent onFinished;

    // Starts the show with `value` at a screen point (pixels, origin bottom-left).
    void Show(const std::string& value, Vector2 screenPos);
    // At the screen point of a world position (through the UI's world-to-screen projection).
    void ShowAtWorld(const std::string& value, const Vector3& worldPos);
    // Keeps following a world object (plus offset) while it lives.
    void ShowFollowing(const std::string& value, Transform* target, const Vector3& worldOffset = {0, 0, 0});
    bool isShowing() const { return showing_; }
    float elapsed() const { return time_; }

    // A new number under `parent` (a canvas or an element under one), destroyed when done.
    static FloatingNumber* Spawn(Transform* parent, const std::string& value, Vector2 screenPos,
                                 float fontSize = 48, const Color& color = Color::White());

    void Update() override;
    static void Reflect(TypeBuilder<FloatingNumber>& t);
    void Awake() override;

private:
    Text* GetText();
    void Place();

    bool showing_ = false;
    float time_ = 0;
    Vector2 anchor_{0, 0};
    Ref<Transform> follow_;
    Vector3 followOffset_{0, 0, 0};
    float baseAlpha_ = 1;
};

}  // namespace engine
