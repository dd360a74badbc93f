/*
 * Shows the one skin model that matches a SkinType and applies that skin's catalogue entry to the
 * hole. The manager gathers and checks its models in Awake, then wears the profile's current skin
 * in Start. SetSkin is the path for each change: it switches the models, remembers the match in
 * currentHoleSkin and passes the entry to SetData, which colours the renderers and toggles the
 * optional parts.
 */
#include "game/hole/presentation/HoleSkin.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "game/data/DataManager.h"
#include "game/data/HoleSkinDataList.h"
#include "game/data/Profile.h"

ENGINE_REGISTER_TYPE(HoleSkin)
ENGINE_REGISTER_TYPE(HoleSkinManager)

void HoleSkin::Reflect(engine::TypeBuilder<HoleSkin>& t) {
    t.Field("skinType", &HoleSkin::skinType).Field("innerRender", &HoleSkin::innerRender);
}

void HoleSkinManager::Reflect(engine::TypeBuilder<HoleSkinManager>& t) {
    t.Field("skins", &HoleSkinManager::skins)
        .Field("xpGroup", &HoleSkinManager::xpGroup)
        .Field("holeGradientRender", &HoleSkinManager::holeGradientRender)
        .Field("developerKeys", &HoleSkinManager::developerKeys);
}

void HoleSkinManager::Awake() {
    if (skins.empty())
        for (HoleSkin* s : gameObject()->GetComponentsInChildren<HoleSkin>(true)) skins.emplace_back(s);
    // A skin the hole can wear without its catalogue entry would stop the game at the first
    // SetSkin with no word of which file to fix.
    const DataManager* data = DataManager::Instance();
    // Without a catalogue there is nothing to check against; SetSkin then switches models but
    // leaves the colours alone.
    if (!data || !data->holeSkinDataList) return;
    for (auto& ref : skins)
        if (HoleSkin* s = ref.get(); s && !data->holeSkinDataList->Contains(s->skinType))
            throw engine::ContentError(engine::Resources::FilePath("HoleSkinDataList"), "$.skinList",
                                       "no entry with \"skinType\": \"" + engine::EnumName(s->skinType) +
                                           "\", the skin of the hole's \"" + s->gameObject()->name +
                                           "\"; add one (icon, price, colours)");
}

void HoleSkinManager::Start() {
    SetSkin(Profile::Instance().CurrentSkin());
}

void HoleSkinManager::SetSkin(SkinType type) {
    for (auto& ref : skins) {
        HoleSkin* skin = ref.get();
        if (!skin) continue;
        const bool match = skin->skinType == type;
        skin->gameObject()->SetActive(match);
        // Set before SetData runs, because SetData finds the inner face through currentHoleSkin.
        // If two models share a type, both are shown and the later one becomes current.
        if (match) currentHoleSkin = skin;
    }
    const DataManager* data = DataManager::Instance();
    if (data && data->holeSkinDataList) SetData(data->holeSkinDataList->GetHoleSkinData(type));
    testSkin = type;
}

void HoleSkinManager::SetData(const HoleSkinData& data) {
    // Shared by the rim and the inner face, so both get the same two gradient colours; an unset
    // renderer or one without a material is skipped.
    const auto paint = [&data](engine::Renderer* r) {
        if (!r) return;
        if (auto m = r->sharedMaterial()) {
            m->SetColor("_TopColor", data.gradientColor.topColor);
            m->SetColor("_BottomColor", data.gradientColor.bottomColor);
        }
    };
    paint(holeGradientRender.get());
    HoleSkin* current = currentHoleSkin.get();
    engine::Renderer* inner = current ? current->innerRender.get() : nullptr;
    paint(inner);
    if (engine::GameObject* xp = xpGroup.get()) xp->SetActive(data.showXp);
    if (inner) inner->gameObject()->SetActive(data.showFixInner);
}

void HoleSkinManager::StepSkin(int step) {
    if (!developerKeys || skins.empty() || step == 0) return;
    const int last = static_cast<int>(skins.size()) - 1;
    // Stops at the ends instead of wrapping: with 4 skins last is 3, so a step of 1 from index 3
    // stays at 3 and sets the same skin again.
    skinIndex = std::clamp(skinIndex + step, 0, last);
    if (HoleSkin* s = skins[static_cast<size_t>(skinIndex)].get()) SetSkin(s->skinType);
}
