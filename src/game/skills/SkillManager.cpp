/*
 * Gives the scene one shared skill registry and fires three skills from the keyboard. Awake claims
 * the shared reference and OnDestroy gives it up. GetSkill searches skillList, while the keys use
 * their own three references, so a skill must be set in both places to be reachable both ways.
 */
#include "game/skills/SkillManager.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/skills/SkillBase.h"

namespace {
// The initializer runs once, on the first call, and registers a callback that empties the
// reference on a static reset. That callback calls InstanceRef itself, so it must not run until
// this initialization has finished.
engine::Ref<SkillManager>& InstanceRef() {
    static engine::Ref<SkillManager> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<SkillManager>();
    }();
    return ref;
}

void Fire(const engine::Ref<SkillBase>& skill) {
    if (skill) skill->Active();
}
}  // namespace

SkillManager* SkillManager::Instance() {
    return InstanceRef().get();
}

void SkillManager::Reflect(engine::TypeBuilder<SkillManager>& t) {
    t.Field("skillList", &SkillManager::skillList)
        .Field("meteorSkill", &SkillManager::meteorSkill)
        .Field("thunderSkill", &SkillManager::thunderSkill)
        .Field("freezeSkill", &SkillManager::freezeSkill);
}

void SkillManager::Awake() {
    if (!InstanceRef()) InstanceRef() = this;
}

void SkillManager::OnDestroy() {
    // Without this test, destroying a second registry would clear the reference to the first.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

SkillBase& SkillManager::GetSkill(SkillName skillName) const {
    // Empty entries are skipped, and of two skills with the same name the earlier one wins.
    for (const auto& skill : skillList)
        if (skill && skill->skillName == skillName) return *skill;
    throw std::runtime_error("Skill not found: " + engine::EnumName(skillName));
}

void SkillManager::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The three tests are independent, so keys pressed in the same frame each fire their skill.
    if (Input::GetKeyDown(KeyCode::Q)) Fire(meteorSkill);
    if (Input::GetKeyDown(KeyCode::W)) Fire(thunderSkill);
    if (Input::GetKeyDown(KeyCode::E)) Fire(freezeSkill);
}

ENGINE_REGISTER_TYPE(SkillManager)
