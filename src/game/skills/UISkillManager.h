#pragma once
// The battle screen's row of skill buttons: one for each card taken before the fight, in the
// order taken.
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/skills/SkillName.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class UISkill;
class UISkillSelection;

class UISkillManager : public engine::Component {
    ENGINE_COMPONENT(UISkillManager)
public:
    // The battle screen's row (null when the scene has none).
    static UISkillManager* Instance();

    engine::PrefabRef buttonTemplate;
    engine::Ref<engine::RectTransform> contain;
    engine::Ref<engine::GameObject> uiBlank;  // shown while the row is empty
    std::vector<engine::Ref<UISkill>> _skillList;
    // Canvas units between the buttons' centres; the row stays centred as it fills.
    float buttonSpacing = 230;

    // The hold on the time scale while the use-skill tutorial points at a button.
    static constexpr const char* TutorialHold = "use-skill tutorial";

    int SkillCount() const { return static_cast<int>(_skillList.size()); }

    // A button for the card's skill, from the registry ("Skill not found: " when it has none).
    UISkill* SpawnSkill(const UISkillSelection& uiSkillSelection);
    UISkill* SpawnSkill(SkillName skillName);
    // While the use-skill tutorial is pending and the first button is ready: pause the battle
    // and point the hand at that button.
    void ShowTutorial();

    static void Reflect(engine::TypeBuilder<UISkillManager>& t);
    void Awake() override;
    void OnDestroy() override;

private:
    void show();
};
