#pragma once
// The common base of units and money items: a component the hole can swallow and order.
#include "engine/core/Component.h"
#include "game/hole/ICollectable.h"

class BaseCollectItem : public engine::Component, public ICollectable {
public:
    virtual int SortingIndex() const { return sortingIndex; }
    ::CollectItemType CollectItemType() const override = 0;
    float CollectXp() const override = 0;
    ::CollectVibrateLevel VibrateLevel() const override = 0;
    int MoneyAmount() const override = 0;
    virtual int GemAmount() const = 0;
    void OnCollect(Hole* hole) override = 0;
    float Power() const override = 0;

    // Larger SortingIndex first: negative when this item goes before `other`.
    int CompareTo(const BaseCollectItem& other) const;

protected:
    int sortingIndex = 0;
};
