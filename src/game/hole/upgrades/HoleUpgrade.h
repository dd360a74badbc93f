#pragma once
// What the three upgrade buttons of the home screen share. Each step is bought with coins from
// the button's price list; a player who cannot pay gets the same step for a rewarded video.
// The level lives in the profile, from 1; with a price list of N entries the button stops at
// level N, so the last entry is never charged. The view follows the coin balance.
//
// The button is mButton (its own, else the first one below it), the view _upgradeUI (its own,
// else the first one below it).
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/hole/upgrades/IHoleUpgrade.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine
class UpgradeUI;

class HoleUpgrade : public engine::Component, public IHoleUpgrade {
public:
    engine::Ref<UpgradeUI> _upgradeUI;
    engine::Ref<engine::Button> mButton;
    engine::Ref<engine::RectTransform> rectTransform;

    engine::RectTransform* PointAtPosition() const override;
    bool IsMax() const;
    // The profile level - 1: where the price of the next step is in the price list.
    int GetNextLevelSizeIndex() const;
    // Throws std::out_of_range when the price list has no entry for the current level.
    int GetCoinForUpgrade() const;
    // Not at the maximum and the coins cover the price.
    bool CanUpgrade() const override;
    // With coins: charged, then upgraded at once. Without: a rewarded video, and the upgrade
    // (free) only when it rewards.
    void OnUpgradeClick();
    // One step, the view refreshed, then the success event.
    void OnUpgrade();
    void Display();

    static void Reflect(engine::TypeBuilder<HoleUpgrade>& t);
    void Start() override;
    void OnDestroy() override;

protected:
    virtual int ProfileLevel() const = 0;
    virtual bool IsMaxLevel(int level) const = 0;
    virtual int PriceForLevel(int level) const = 0;
    virtual const char* LevelPrefix() const = 0;  // "SIZE LVL."
    virtual const char* Placement() const = 0;    // the rewarded video's
    // Logs when the value table and the price list disagree in length.
    virtual void CheckTables() const {}
    virtual void LevelUp() = 0;
    virtual void RaiseSuccess() = 0;

private:
    int coinToken_ = 0;
    int clickListener_ = 0;
    engine::Tween punch_;
};
