#pragma once
// The hole-skin catalogue (assets/HoleSkinDataList.json, reached through DataManager).
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "game/data/SkinType.h"

ENGINE_ENUM(CurrencyType, Coin = 0, Gem = 1)
ENGINE_ENUM(SkinCategory, Noob = 0, Pro = 1, Master = 2)

// The hole's colour ramp with a skin: rim (top) to depth (bottom).
struct HoleGradientColor {
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();

    static void Reflect(engine::TypeBuilder<HoleGradientColor>& t) {
        t.Field("topColor", &HoleGradientColor::topColor)
            .Field("bottomColor", &HoleGradientColor::bottomColor);
    }
};

struct HoleSkinData {
    SkinType skinType = SkinType::None;
    SkinCategory skinCategory = SkinCategory::Noob;  // the shop tab
    std::string skinSprite;                          // sprite name of the icon
    std::string skinBlackOutline;                    // sprite name of the dark silhouette
    CurrencyType currencyType = CurrencyType::Coin;
    int priceAmount = 0;
    HoleGradientColor gradientColor;
    bool showXp = false;
    bool showFixInner = false;

    static void Reflect(engine::TypeBuilder<HoleSkinData>& t) {
        t.Field("skinType", &HoleSkinData::skinType)
            .Field("skinCategory", &HoleSkinData::skinCategory)
            .Field("skinSprite", &HoleSkinData::skinSprite)
            .Field("skinBlackOutline", &HoleSkinData::skinBlackOutline)
            .Field("currencyType", &HoleSkinData::currencyType)
            .Field("priceAmount", &HoleSkinData::priceAmount)
            .Field("gradientColor", &HoleSkinData::gradientColor)
            .Field("showXp", &HoleSkinData::showXp)
            .Field("showFixInner", &HoleSkinData::showFixInner);
    }
};

class HoleSkinDataList : public engine::ScriptableObject {
    ENGINE_ASSET(HoleSkinDataList)
public:
    std::vector<HoleSkinData> skinList;  // catalogue order

    // The three lookups read the catalogue of DataManager::Instance(), whichever list they are
    // called on, and ownership from Profile::Instance().

    // Whether the catalogue has an entry of `type`.
    bool Contains(SkinType type) const;
    // The first entry of `type`; throws std::runtime_error "Skin Data not found  with type <Name>".
    const HoleSkinData& GetHoleSkinData(SkinType type) const;
    // Every entry the player does not own, in catalogue order; a new list each call.
    std::vector<const HoleSkinData*> GetNotOwnerSkins() const;
    // One of GetNotOwnerSkins() drawn uniformly with the shared generator; false and null when
    // the player owns them all.
    bool GetRandomNotOwnerSkin(const HoleSkinData*& holeSkinData) const;

    static void Reflect(engine::TypeBuilder<HoleSkinDataList>& t) {
        t.Field("skinList", &HoleSkinDataList::skinList);
    }
};
