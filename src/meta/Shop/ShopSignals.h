#pragma once
// The skin shop's static events, which the hole preview listens to. The shop's popup and
// items add their behaviour around these when the shop is built; listeners do not change.
#include "game/data/GameSignal.h"
#include "game/data/SkinType.h"

class UIShopPopup {
public:
    static inline GameSignal onShow;
    static inline GameSignal onHide;
};

class UIShopItem {
public:
    static inline GameSignalOf<SkinType> OnSelected;
};
