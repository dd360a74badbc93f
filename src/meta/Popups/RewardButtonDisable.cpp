/*
 * Captures the colours of a list of images once, in Awake, then switches the whole list between
 * one shared grey and those captured values.
 */
#include "meta/Popups/RewardButtonDisable.h"

#include "engine/ui/Image.h"
#include "game/data/GameSetting.h"

void RewardButtonDisable::Reflect(engine::TypeBuilder<RewardButtonDisable>& t) {
    t.Field("disableImages", &RewardButtonDisable::disableImages);
}

void RewardButtonDisable::Awake() {
    colors.clear();
    // A null image still takes a slot (white), so colors stays index-aligned with disableImages,
    // as Active needs.
    for (const auto& img : disableImages) colors.push_back(img ? img->color : engine::Color::White());
}

void RewardButtonDisable::Disable() {
    const engine::Color grey = GameSetting::Instance()->ButtonDisableColor;
    for (const auto& img : disableImages)
        if (img) img->color = grey;
}

void RewardButtonDisable::Active() {
    for (size_t i = 0; i < disableImages.size() && i < colors.size(); ++i)
        if (disableImages[i]) disableImages[i]->color = colors[i];
}

ENGINE_REGISTER_TYPE(RewardButtonDisable)
