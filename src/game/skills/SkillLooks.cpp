/*
 * Moves skill effects by changing local scale, and ends one-shot effects. SkillFlash and SkillGrow
 * leave the motion to tweens, SkillPulse computes it each frame, and SelfDestroy schedules a
 * removal once. The three that scale each write the whole scale, so two of them on the same
 * transform would overwrite each other.
 */
#include "game/skills/SkillLooks.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

void SkillFlash::Reflect(engine::TypeBuilder<SkillFlash>& t) {
    t.Field("target", &SkillFlash::target)
        .Field("duration", &SkillFlash::duration)
        .Field("flashOnEnable", &SkillFlash::flashOnEnable)
        .Field("thinOnly", &SkillFlash::thinOnly)
        .Method("Flash", &SkillFlash::Flash);
}

void SkillFlash::Awake() {
    if (!target) return;
    // Kept before any shrinking, so that each Flash starts from full size and not from what the
    // last one left.
    fullScale_ = target->localScale();
    if (!flashOnEnable) target->gameObject()->SetActive(false);
}

void SkillFlash::OnEnable() {
    if (flashOnEnable) Flash();
}

void SkillFlash::Flash() {
    if (!target) return;
    // A flash may come while the last one still shrinks; the old tween would keep pulling the
    // scale down and its completion could hide the new flash.
    shrink_.Kill();
    target->gameObject()->SetActive(true);
    target->setLocalScale(fullScale_);
    // With a full scale of (2, 10, 2), thinOnly ends at (0, 10, 0) and the plain case at (0, 0,
    // 0).
    const engine::Vector3 end = thinOnly ? engine::Vector3(0, fullScale_.y, 0) : engine::Vector3(0, 0, 0);
    engine::Ref<engine::Transform> shown = target;
    shrink_ = engine::DOScale(target.get(), end, duration)
                  .SetEase(engine::Ease::InQuad)
                  .SetTarget(target.get())
                  .OnComplete([shown] {
                      if (shown) shown->gameObject()->SetActive(false);
                  });
}

bool SkillFlash::IsShowing() const {
    return target && target->gameObject()->activeSelf();
}

ENGINE_REGISTER_TYPE(SkillFlash)

void SkillPulse::Reflect(engine::TypeBuilder<SkillPulse>& t) {
    t.Field("amount", &SkillPulse::amount).Field("frequency", &SkillPulse::frequency);
}

void SkillPulse::Awake() {
    rest_ = transform()->localScale();
}

void SkillPulse::Update() {
    t_ += engine::Time::deltaTime();
    // Scales from rest_ and not from the current scale, so the beats do not build up: an amount of
    // 0.1 swings between 0.9 and 1.1 times the rest size.
    transform()->setLocalScale(rest_ * (1 + amount * std::sin(t_ * frequency)));
}

void SkillGrow::Reflect(engine::TypeBuilder<SkillGrow>& t) {
    t.Field("from", &SkillGrow::from).Field("duration", &SkillGrow::duration);
}

void SkillGrow::OnEnable() {
    engine::Transform* tr = transform();
    // The scale found on enabling becomes the end size: at size 2 with from at 0.5 it grows from 1
    // to 2.
    const engine::Vector3 size = tr->localScale();
    tr->setLocalScale(size * from);
    engine::DOScale(tr, size, duration).SetEase(engine::Ease::OutQuad).SetTarget(tr);
}

void SelfDestroy::Reflect(engine::TypeBuilder<SelfDestroy>& t) {
    t.Field("seconds", &SelfDestroy::seconds);
}

void SelfDestroy::Start() {
    engine::Destroy(gameObject(), seconds);
}

ENGINE_REGISTER_TYPE(SkillPulse)
ENGINE_REGISTER_TYPE(SkillGrow)
ENGINE_REGISTER_TYPE(SelfDestroy)
