#pragma once
// A battle skill: one component per skill under the skill registry. Its button fires Active;
// the selection before the battle sells it for `price` coins (or a video).
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "game/skills/SkillName.h"

class SkillBase : public engine::Component {
    ENGINE_COMPONENT(SkillBase)
public:
    SkillName skillName = SkillName::Meteor;
    int maxCoolDownTime = 10;  // seconds of game time after each use
    int price = 500;           // coins in the selection; the early levels set it to 0
    engine::SpritePtr iconSkill;
    engine::SpritePtr iconButton;
    std::string title;   // the card's name line
    std::string effect;  // one line on the card: what the skill does

    // Fires the skill.
    virtual void Active() = 0;

    engine::SpritePtr GetIconSkill() const { return iconSkill; }
    engine::SpritePtr GetIconButtonSkill() const { return iconButton; }
    int GetTimeCooldown() const { return maxCoolDownTime; }
    int GetPrice() const { return price; }
    // The rewarded-video placement and analytics key of this skill.
    std::string GetRewardID() const { return RewardID(skillName); }
    static std::string RewardID(SkillName name);

    static void Reflect(engine::TypeBuilder<SkillBase>& t);
};
