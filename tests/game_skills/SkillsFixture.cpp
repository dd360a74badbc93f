/*
 * Registers CountingSkill so that the fixture's JSON can name it as a component.
 */
#include "SkillsFixture.h"

ENGINE_REGISTER_TYPE(skills_testing::CountingSkill)
