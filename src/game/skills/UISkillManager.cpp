/*
 * Builds the row of skill buttons and points the tutorial at its first one. SpawnSkill looks the
 * skill up in SkillManager, instantiates the button template, binds it through UISkill::Init, and
 * lays the whole row out again. The SkillManager must therefore be awake before the first button
 * is asked for. The tutorial's hold on time is set here and released by UISkill when a ready
 * button is pressed.
 */
#include "game/skills/UISkillManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Profile.h"
#include "engine/core/Time.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillManager.h"
#include "game/skills/UISkill.h"
#include "game/skills/UISkillSelection.h"
#include "meta/Tutorial/PopupTutorial.h"

namespace {
// Created on first use together with a callback that empties it on a static reset, so no reference
// carries over from before the reset.
engine::Ref<UISkillManager>& InstanceRef() {
    static engine::Ref<UISkillManager> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<UISkillManager>();
    }();
    return ref;
}
}  // namespace

UISkillManager* UISkillManager::Instance() {
    return InstanceRef().get();
}

void UISkillManager::Reflect(engine::TypeBuilder<UISkillManager>& t) {
    t.Field("buttonTemplate", &UISkillManager::buttonTemplate)
        .Field("contain", &UISkillManager::contain)
        .Field("uiBlank", &UISkillManager::uiBlank)
        .Field("buttonSpacing", &UISkillManager::buttonSpacing)
        .Method("ShowTutorial", &UISkillManager::ShowTutorial);
}

void UISkillManager::Awake() {
    // The first row to wake keeps the place; later ones leave it alone.
    if (!InstanceRef()) InstanceRef() = this;
}

void UISkillManager::OnDestroy() {
    // Only the row that holds the reference clears it.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

UISkill* UISkillManager::SpawnSkill(const UISkillSelection& uiSkillSelection) {
    // A card without a skill yields null, whereas a missing registry or an unknown skill throws.
    if (!uiSkillSelection.skillBase) return nullptr;
    return SpawnSkill(uiSkillSelection.skillBase->skillName);
}

UISkill* UISkillManager::SpawnSkill(SkillName skillName) {
    SkillManager* registry = SkillManager::Instance();
    if (!registry) throw std::logic_error("UISkillManager: the scene has no SkillManager");
    // Looked up before anything is instantiated, so an unknown name throws without leaving a stray
    // button in the row.
    SkillBase& skill = registry->GetSkill(skillName);
    // Without a container the buttons go directly under this object.
    engine::Transform* row = contain ? static_cast<engine::Transform*>(contain.get()) : transform();
    engine::GameObject* go = buttonTemplate.Instantiate(row);
    go->transform()->setLocalPosition({0, 0, 0});
    UISkill* button = go->GetComponent<UISkill>();
    if (!button)
        throw engine::ContentError(buttonTemplate.path(), "", "the skill button template has no UISkill on its root");
    button->Init(&skill);
    _skillList.emplace_back(button);
    if (uiBlank) uiBlank->SetActive(false);
    // Half the row's width to the left of centre. At a spacing of 230, two buttons sit at -115 and
    // 115, and three at -230, 0 and 230.
    const float first = -0.5f * buttonSpacing * static_cast<float>(_skillList.size() - 1);
    // Each new button shifts the centre, so the earlier ones are placed again too. An entry that
    // has become empty still takes up its slot.
    for (size_t i = 0; i < _skillList.size(); ++i)
        if (auto* rect = _skillList[i] ? dynamic_cast<engine::RectTransform*>(_skillList[i]->transform()) : nullptr)
            rect->setAnchoredPosition({first + buttonSpacing * static_cast<float>(i), 0});
    return button;
}

void UISkillManager::ShowTutorial() {
    if (Profile::Instance().IsSkillTutorialComplete()) return;
    show();
}

void UISkillManager::show() {
    // These checks come before the hold: pausing with no ready button to point at would leave the
    // player nothing to press to resume.
    if (_skillList.empty() || !_skillList.front() || !_skillList.front()->canActive) return;
    engine::Time::Hold(TutorialHold);
    HandTutData hand{true};
    PopupTutorial::Show(_skillList.front()->transform(), &hand, true);
}

ENGINE_REGISTER_TYPE(UISkillManager)
