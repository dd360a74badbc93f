/*
 * Sets up what the skill tests share. SetUp builds one object tree from JSON on top of the meta
 * popup fixture, and the skill manager, button row and popup manager in it are then reached
 * through their singletons. Skill and Row are shortcuts to those singletons, so they work only
 * once SetUp has run.
 */
#pragma once
// The skill registry, the battle's button row and the popup manager on a small screen canvas,
// with skills that only count their uses; the ad and analytics SDKs are the meta popups'
// doubles.
#include <map>
#include <string>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillManager.h"
#include "game/skills/UISkillManager.h"
#include "game_meta_popups/MetaPopupsFixture.h"

namespace skills_testing {

class CountingSkill : public SkillBase {
    ENGINE_COMPONENT(CountingSkill)
public:
    int uses = 0;
    void Active() override { ++uses; }
    // Inheriting the base's fields lets the JSON set skillName, price and the cool-down on this
    // type. The use counter is left out and starts at 0.
    static void Reflect(engine::TypeBuilder<CountingSkill>& t) { t.Inherit<SkillBase>(); }
};

class SkillsTest : public meta_testing::MetaPopupsTest {
protected:
    void SetUp() override {
        // The base goes first, since the tree is created in the world it sets up.
        MetaPopupsTest::SetUp();
        // References are paths from Root, so renaming a node means changing each path through it.
        // The selection tests rely on the prices of 300 for thunder and 800 for freeze.
        root = engine::Prefab::InstantiateJson(engine::Json::parse(R"({"name": "Root", "children": [
            {"name": "Skills", "children": [
                {"name": "Meteor", "components": [{"type": "CountingSkill", "skillName": "Meteor",
                    "iconSkill": "skill_meteor", "iconButton": "skill_meteor"}]},
                {"name": "Thunder", "components": [{"type": "CountingSkill", "skillName": "ThunderStrike",
                    "maxCoolDownTime": 6, "price": 300}]},
                {"name": "Freeze", "components": [{"type": "CountingSkill", "skillName": "IceFreeze", "price": 800}]},
                {"name": "Backup", "components": [{"type": "CountingSkill", "skillName": "CallForBackup"}]}],
             "components": [{"type": "SkillManager",
                 "skillList": ["Skills/Meteor", "Skills/Thunder", "Skills/Freeze", "Skills/Backup"],
                 "meteorSkill": "Skills/Meteor", "thunderSkill": "Skills/Thunder", "freezeSkill": "Skills/Freeze"}]},
            {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"},
                {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
             "children": [{"name": "SkillBar", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                        "anchoredPosition": [0, 200]},
                           "components": [{"type": "UISkillManager", "buttonTemplate": "UI/Skills/SkillButton",
                                           "contain": "Canvas/SkillBar/Row", "uiBlank": "Canvas/SkillBar/Row/Blank"}],
                           "children": [{"name": "Row", "rect": {}, "children": [{"name": "Blank", "rect": {}}]}]}]},
            {"name": "PopupManager", "rect": {}, "components": [{"type": "Canvas", "sortingOrder": 10},
                {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "PopupManager"}]}]})"));
        // One frame passes so that the new components have run before a test uses them.
        RunFrames(1);
    }
    CountingSkill& Skill(SkillName name) {
        // The cast is unchecked and holds because each skill in the JSON above is a CountingSkill.
        return static_cast<CountingSkill&>(SkillManager::Instance()->GetSkill(name));
    }
    UISkillManager& Row() { return *UISkillManager::Instance(); }
    engine::GameObject* root = nullptr;
};

}  // namespace skills_testing
