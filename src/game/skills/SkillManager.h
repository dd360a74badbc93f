#pragma once
// The scene's registry of battle skills, with the keyboard shortcuts Q (meteor), W (thunder)
// and E (freeze), which fire a skill directly: no button, cooldown or price.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/skills/SkillName.h"

class SkillBase;

class SkillManager : public engine::Component {
    ENGINE_COMPONENT(SkillManager)
public:
    // The first registry created (null once it is destroyed).
    static SkillManager* Instance();

    std::vector<engine::Ref<SkillBase>> skillList;  // one per skill the game offers
    engine::Ref<SkillBase> meteorSkill;
    engine::Ref<SkillBase> thunderSkill;
    engine::Ref<SkillBase> freezeSkill;

    // The first skill of the list with that name; std::runtime_error "Skill not found: <name>"
    // when the list has none.
    SkillBase& GetSkill(SkillName skillName) const;

    static void Reflect(engine::TypeBuilder<SkillManager>& t);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};
