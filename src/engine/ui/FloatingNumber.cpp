/*
 * Animates a short text that pops, rises and fades from a screen point. The Show calls set the
 * anchor and restart the clock; Update then advances the time, re-projects a followed target and
 * calls Place, which works out position, scale and alpha afresh from the elapsed time. At the end
 * of its life the number restores the text's alpha, reports through onFinished, and is destroyed
 * or deactivated.
 */
#include "engine/ui/FloatingNumber.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_TYPE(FloatingNumber)

void FloatingNumber::Reflect(TypeBuilder<FloatingNumber>& t) {
    t.Field("text", &FloatingNumber::text)
        .Field("lifeTime", &FloatingNumber::lifeTime)
        .Field("riseDistance", &FloatingNumber::riseDistance)
        .Field("popScale", &FloatingNumber::popScale)
        .Field("popTime", &FloatingNumber::popTime)
        .Field("fadeStart", &FloatingNumber::fadeStart)
        .Field("useUnscaledTime", &FloatingNumber::useUnscaledTime)
        .Field("destroyOnFinish", &FloatingNumber::destroyOnFinish)
        .Field("onFinished", &FloatingNumber::onFinished);
}

void FloatingNumber::Awake() {
    GetText();
}

Text* FloatingNumber::GetText() {
    // Found on first need and kept. Show asks through here too, so it does not depend on Awake
    // having run.
    if (!text) text = GetComponentInChildren<Text>(true);
    return text.get();
}

void FloatingNumber::Show(const std::string& value, Vector2 screenPos) {
    Text* t = GetText();
    if (t) {
        // While a show is running the text's alpha is already faded. Taking it as the base then
        // would make each restart dimmer, so the earlier base is kept.
        if (!showing_) baseAlpha_ = t->color.a;
        t->text = value;
        t->color.a = baseAlpha_;
    }
    anchor_ = screenPos;
    follow_.reset();
    time_ = 0;
    showing_ = true;
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    Place();
}

void FloatingNumber::ShowAtWorld(const std::string& value, const Vector3& worldPos) {
    Vector2 s;
    world()->System<CanvasSystem>().Project(worldPos, s);
    Show(value, s);
}

void FloatingNumber::ShowFollowing(const std::string& value, Transform* target, const Vector3& worldOffset) {
    ShowAtWorld(value, target ? target->position() + worldOffset : worldOffset);
    // Must come after ShowAtWorld, because Show resets follow_. With a null target the offset
    // itself is the world position and the number stays there.
    follow_ = target;
    followOffset_ = worldOffset;
}

void FloatingNumber::Place() {
    // The floor keeps the divisions below valid for a zero or negative lifeTime.
    const float life = std::max(lifeTime, 1e-4f);
    const float t = Mathf::Clamp01(time_ / life);
    // Ease-out: halfway through, 1 - 0.5 x 0.5 = 0.75, so 90 of the default 120 units are already
    // covered.
    const float rise = riseDistance * (1 - (1 - t) * (1 - t));
    // Canvas units to screen pixels: the parent's scale (our own is the pop).
    const Transform* parent = transform()->parent();
    const float ppu = parent ? std::fabs(parent->lossyScale().y) : 1.0f;
    Vector3 p = transform()->position();
    transform()->setPosition(Vector3(anchor_.x, anchor_.y + rise * ppu, p.z));

    float s = 1;
    // With the defaults the scale is 1.175 at 0.05 s, 1.35 at 0.1 s, 1.175 again at 0.15 s, and 1
    // from 0.2 s on. A popTime of 0 skips the pop and its division.
    if (popTime > 0) {
        if (time_ < popTime)
            s = 1 + (popScale - 1) * (time_ / popTime);
        else if (time_ < 2 * popTime)
            s = popScale + (1 - popScale) * ((time_ - popTime) / popTime);
    }
    transform()->setLocalScale(Vector3(s, s, 1));

    if (Text* txt = text.get()) {
        // With the defaults the fade starts at 0.45 s and reaches half alpha at 0.675 s. The floor
        // on the divisor covers a fadeStart of 1.
        const float fadeFrom = Mathf::Clamp01(fadeStart) * life;
        float a = time_ <= fadeFrom
                      ? 1.0f
                      : 1.0f - Mathf::Clamp01((time_ - fadeFrom) / std::max(life - fadeFrom, 1e-4f));
        txt->color.a = baseAlpha_ * a;
    }
}

void FloatingNumber::Update() {
    if (!showing_) return;
    time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Once the target is gone, the anchor keeps its last projected point and the number finishes
    // there.
    if (follow_) {
        world()->System<CanvasSystem>().Project(follow_->position() + followOffset_, anchor_);
    }
    Place();
    if (time_ < lifeTime) return;
    showing_ = false;
    // Restored so that the next Show of a reused number reads the full alpha as its base.
    if (Text* txt = text.get()) txt->color.a = baseAlpha_;
    onFinished.Invoke();
    if (destroyOnFinish)
        world()->Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

FloatingNumber* FloatingNumber::Spawn(Transform* parent, const std::string& value, Vector2 screenPos,
                                      float fontSize, const Color& color) {
    GameObject* go = CreateUIObject("FloatingNumber", parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->setSizeDelta({fontSize * 10, fontSize * 1.6f});
    Text* t = go->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->wordWrap = false;
    t->alignment = TextAnchor::MiddleCenter;
    // Keeps the number out of EventSystem's ray-casts, so it does not block the UI beneath it.
    t->raycastTarget = false;
    FloatingNumber* f = go->AddComponent<FloatingNumber>();
    f->text = t;
    f->destroyOnFinish = true;
    // Comes after the colour is set, because Show records the text's alpha as the base for the
    // fade.
    f->Show(value, screenPos);
    return f;
}

}  // namespace engine
