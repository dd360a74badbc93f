/*
 * Stores the tutorial's completion flag in the player profile, which is also where it is read
 * from.
 */
#include "game/tutorial/UseSkillTutorial.h"

#include "game/data/Profile.h"

bool UseSkillTutorial::IsComplete() const {
    return Profile::Instance().IsSkillTutorialComplete();
}
void UseSkillTutorial::SetIsComplete(bool value) {
    Profile::Instance().SetIsSkillTutorialComplete(value);
}

ENGINE_REGISTER_TYPE(UseSkillTutorial)
