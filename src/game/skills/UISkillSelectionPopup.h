#pragma once
// The skill cards dealt before a battle on levels that offer skills. Each card taken becomes a
// skill button for the fight; after the first, the others can only be taken with a video. The
// fight starts once every card is taken or the player refuses.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/DataManager.h"
#include "game/skills/SkillName.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class CrossFadeForButton;
class URandom;
class UISkillSelection;

class UISkillSelectionPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UISkillSelectionPopup)
public:
    static constexpr const char* PopupName = "UISkillSelectionPopup";
    // Where a card body starts, below the screen, and how it slides in.
    static constexpr float CardStartY = -1300;
    static constexpr float CardSlideSeconds = 0.5f;
    static constexpr float CardSlideStagger = 0.1f;
    // Cards are free up to this level.
    static constexpr int FreeUpToLevel = 5;
    // Above this level the currency bar shows over the popup.
    static constexpr int CurrencyBarAboveLevel = 6;
    // The level whose popup never offers the refuse button.
    static constexpr int NoRefuseLevel = 3;
    static constexpr float TutorialDelaySeconds = 0.1f;
    static constexpr float UseSkillTutorialDelaySeconds = 2;

    static engine::Ref<UISkillSelectionPopup> Instance;

    engine::PrefabRef buttonTemplate;  // a card
    engine::Ref<engine::RectTransform> containButtons;
    engine::Ref<engine::Button> refuseButton;
    engine::Ref<CrossFadeForButton> refuseCrossFade;
    engine::Ref<engine::Image> titleText;
    // Once a card is taken the same button starts the fight, and says so.
    engine::Ref<engine::Text> refuseLabel;
    std::string refuseText = "NO, THANKS";
    std::string fightText = "FIGHT!";
    float refuseWaitTime = 2;  // seconds of real time before the refuse button fades in
    float cardSpacing = 330;   // canvas units between the cards' centres
    std::vector<engine::Ref<UISkillSelection>> _selectList;
    LevelData _levelData;
    std::function<void()> OnClosePanel;

    static void Show(const LevelData& levelData, std::function<void()> onClosePanel);
    static void Dismiss();

    // spawnLimit distinct entries of skills, each drawn uniformly from those left (both ends
    // of the range included); the order drawn is the order of the cards. A spawnLimit past
    // the list's length deals the whole list (and logs the content fault).
    static std::vector<SkillName> DealSkills(URandom& random, const std::vector<SkillName>& skills, int spawnLimit);

    // A card taken: its button joins the battle screen's row.
    void OnBuy(UISkillSelection* card);
    void Refuse() { StartFighting(); }
    void StartFighting();

    void Init() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UISkillSelectionPopup>& t);

private:
    engine::Routine ShowRoutine();
    void DealCards();
    bool fighting_ = false;
    bool currencyShown_ = false;
    int refuseListener_ = 0;
};
