/*
 * Places the hole image over a point on the dark background and fades it in, or switches the
 * background off when there is no data. SetData and Hide scale the same image, so the next SetData
 * replaces the huge scale Hide leaves.
 */
#include "game/hole/presentation/HoleMask.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER_TYPE(HoleMask)

void HoleMask::Reflect(engine::TypeBuilder<HoleMask>& t) {
    t.Field("bg", &HoleMask::bg).Field("imgHoleMask", &HoleMask::imgHoleMask).Method("Hide", &HoleMask::Hide);
}

void HoleMask::SetData(const HoleMaskData* data) {
    if (!data) {
        if (bg) bg->SetActive(false);
        return;
    }
    if (bg) bg->SetActive(true);
    engine::Image* image = imgHoleMask.get();
    if (!image) return;
    engine::Transform* spot = image->transform();

    engine::Vector2 at = data->position;
    if (engine::Transform* p = data->point.get()) at = engine::Vector2(p->position());
    spot->setPosition(engine::Vector3(at.x, at.y, spot->position().z));

    // The earlier fade stops before alpha returns to 0, or two tweens could write the same alpha.
    fade_.Kill();
    image->color.a = 0;
    fade_ = engine::DOFade(image, fadeAlpha, fadeDuration).SetUpdate(true);

    spot->setLocalScale(engine::Vector3(data->scale.x, data->scale.y, 0));
}

void HoleMask::Hide() {
    if (bg) bg->SetActive(true);
    if (engine::Image* image = imgHoleMask.get())
        image->transform()->setLocalScale(engine::Vector3(openScale, openScale, openScale));
}
