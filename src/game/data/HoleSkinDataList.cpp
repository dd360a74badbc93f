/*
 * Answers which hole skins exist and which the player lacks, by scanning the catalogue from front
 * to back. The references and pointers handed out point into that shared list, so they hold only
 * until its entries are moved or replaced.
 */
#include "game/data/HoleSkinDataList.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Random.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"

namespace {
// Gives an empty static list when DataManager has none, so the lookups need no null check of their
// own.
const std::vector<HoleSkinData>& Catalogue() {
    static const std::vector<HoleSkinData> none;
    const auto& list = DataManager::Instance()->holeSkinDataList;
    return list ? list->skinList : none;
}
}  // namespace

bool HoleSkinDataList::Contains(SkinType type) const {
    const auto& list = Catalogue();
    return std::any_of(list.begin(), list.end(), [type](const HoleSkinData& s) { return s.skinType == type; });
}

const HoleSkinData& HoleSkinDataList::GetHoleSkinData(SkinType type) const {
    for (auto& s : Catalogue())
        if (s.skinType == type) return s;
    throw std::runtime_error("Skin Data not found  with type " + engine::EnumName(type));
}

std::vector<const HoleSkinData*> HoleSkinDataList::GetNotOwnerSkins() const {
    std::vector<const HoleSkinData*> out;
    Profile& profile = Profile::Instance();
    for (auto& s : Catalogue())
        if (!profile.IsOwnerSkin(s.skinType)) out.push_back(&s);
    return out;
}

bool HoleSkinDataList::GetRandomNotOwnerSkin(const HoleSkinData*& holeSkinData) const {
    auto list = GetNotOwnerSkins();
    if (list.empty()) {
        holeSkinData = nullptr;
        return false;
    }
    // The empty case has returned already, so Range gets at least one index to draw from.
    holeSkinData = list[engine::Random::Range(0, static_cast<int>(list.size()))];
    return true;
}

ENGINE_REGISTER_TYPE(HoleSkinDataList)
