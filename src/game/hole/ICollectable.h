#pragma once
// Everything the hole can swallow, as the hole sees it.
#include "game/battle/CollectVibrateLevel.h"
#include "game/hole/CollectItemType.h"

class Hole;

class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual ::CollectItemType CollectItemType() const = 0;
    virtual float CollectXp() const = 0;
    virtual int MoneyAmount() const = 0;
    virtual ::CollectVibrateLevel VibrateLevel() const = 0;
    virtual float Power() const = 0;
    // Called by the hole once, when the item falls in.
    virtual void OnCollect(Hole* hole) = 0;
};
