/*
 * Holds what the skills have in common outside their own firing: the key string each name maps to,
 * and the fields that content can set. A subclass inherits these fields when its own Reflect asks
 * for them.
 */
#include "game/skills/SkillBase.h"

std::string SkillBase::RewardID(SkillName name) {
    switch (name) {
        case SkillName::Meteor:
            return "skill_meteor";
        case SkillName::IceFreeze:
            return "skill_freeze";
        case SkillName::ThunderStrike:
            return "skill_thunder";
        // All three variants share one key, so anything keyed by it counts them together.
        case SkillName::CallForBackup:
        case SkillName::CallForBackup2:
        case SkillName::CallForBackup3:
            return "skill_call";
    }
    // Reached only by a value without a case above, since all six enumerators have one.
    return "use_skill";
}

void SkillBase::Reflect(engine::TypeBuilder<SkillBase>& t) {
    t.Field("skillName", &SkillBase::skillName)
        .Field("maxCoolDownTime", &SkillBase::maxCoolDownTime)
        .Field("price", &SkillBase::price)
        .Field("iconSkill", &SkillBase::iconSkill)
        .Field("iconButton", &SkillBase::iconButton)
        .Field("title", &SkillBase::title)
        .Field("effect", &SkillBase::effect)
        .Method("Active", &SkillBase::Active);
}

ENGINE_REGISTER_TYPE(SkillBase)
