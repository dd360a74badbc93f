// The skill registry and the battle's buttons: reward ids, the lookup, the cooldown on game
// time, the video that resets it, the shortcuts and the use-skill tutorial's pause.
#include "SkillsFixture.h"
#include "engine/core/Scene.h"
#include "game/data/DataManager.h"
#include "game/flow/GameBootstrap.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/skills/UISkill.h"
#include "meta/Tutorial/HandTut.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "services/Ads.h"

using namespace skills_testing;

namespace {

// Checks the skills' fixed mappings first and then the live buttons in the skill row. A button
// press either fires its skill and starts the cooldown or, while cooling down, asks for a video if
// the static flag permits it. The tests observe this through the number of times a skill was used,
// the number of videos shown and the button's own label and fill. Cooldowns advance with game
// time, so the order of presses, waits and clock holds decides what each later press does. The
// last test replaces the fixture's objects with the gameplay scene and compares its registry with
// the level table.
TEST(SkillRewardId, EachSkillHasItsPlacementAndTheReinforcementsShareOne) {
    // The value 42 matches none of the listed skills and covers the fallback id for anything
    // without a placement of its own.
    const std::pair<SkillName, const char*> cases[] = {
        {SkillName::Meteor, "skill_meteor"},          {SkillName::IceFreeze, "skill_freeze"},
        {SkillName::ThunderStrike, "skill_thunder"},  {SkillName::CallForBackup, "skill_call"},
        {SkillName::CallForBackup2, "skill_call"},    {SkillName::CallForBackup3, "skill_call"},
        {static_cast<SkillName>(42), "use_skill"},
    };
    for (auto [name, id] : cases) EXPECT_EQ(SkillBase::RewardID(name), id) << static_cast<int>(name);
}

TEST(SkillCooldownLabel, RoundsToTheNearestSecondWithHalvesToEven) {
    // Halves go to the even neighbour, so 2.5 shows 2 but 3.5 shows 4. Anything up to 0.5 shows 0,
    // which means the label can read 0 while a little cooldown remains.
    const std::pair<float, int> cases[] = {{10, 10}, {9.6f, 10}, {9.4f, 9}, {2.5f, 2}, {3.5f, 4},
                                           {0.5f, 0}, {1.5f, 2},  {0.2f, 0}};
    for (auto [left, shown] : cases) EXPECT_EQ(UISkill::CooldownLabel(left), shown) << left;
}

TEST_F(SkillsTest, TheRegistryFindsASkillByNameAndNamesOneItLacks) {
    SkillManager& registry = *SkillManager::Instance();
    EXPECT_EQ(registry.GetSkill(SkillName::ThunderStrike).maxCoolDownTime, 6);
    // Compares addresses: the registry must return its own skill object, not a copy whose state
    // would drift apart.
    EXPECT_EQ(&registry.GetSkill(SkillName::Meteor), registry.meteorSkill.get());
    // The try block is written out because the message is checked too, not just the type. It must
    // contain the skill's name rather than its number.
    try {
        registry.GetSkill(SkillName::CallForBackup3);
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Skill not found: CallForBackup3");
    }
}

TEST_F(SkillsTest, ShortcutsFireTheirSkillsDirectly) {
    const std::pair<engine::KeyCode, SkillName> keys[] = {{engine::KeyCode::Q, SkillName::Meteor},
                                                          {engine::KeyCode::W, SkillName::ThunderStrike},
                                                          {engine::KeyCode::E, SkillName::IceFreeze}};
    for (auto [key, name] : keys) {
        // Each key is held for one frame and released for another, so the next key starts from a
        // clean state. The count of exactly 1 also shows that neither the release nor the extra
        // frame fires the skill again.
        engine::Input::InjectKey(key, true);
        RunFrames(1);
        engine::Input::InjectKey(key, false);
        RunFrames(1);
        EXPECT_EQ(Skill(name).uses, 1) << engine::EnumName(name);
    }
    EXPECT_EQ(Skill(SkillName::CallForBackup).uses, 0);
}

TEST_F(SkillsTest, ACooldownRunsOnGameTimeAndAHeldClockDoesNotCoolDown) {
    UISkill* button = Row().SpawnSkill(SkillName::Meteor);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->gameObject()->name, "Meteor");
    EXPECT_EQ(button->skillSymbol->sprite, Skill(SkillName::Meteor).iconButton);
    EXPECT_FALSE(Row().uiBlank->activeSelf());
    ASSERT_TRUE(button->canActive);
    EXPECT_FALSE(button->fillImage->gameObject()->activeSelf());

    Tap(button->gameObject());
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 1) << "a tap on a ready button fires";
    EXPECT_FALSE(button->canActive);
    EXPECT_TRUE(button->fillImage->gameObject()->activeSelf());
    EXPECT_EQ(button->cooldownText->text, "10");

    Tap(button->gameObject());
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 1) << "cooling down: nothing";
    EXPECT_EQ(VideosShown(), 0);

    RunFor(1);
    // One of the ten seconds is gone, leaving 9 on the label and a fill of 0.9, the remaining
    // share rather than the elapsed one.
    EXPECT_EQ(button->cooldownText->text, "9");
    EXPECT_NEAR(button->fillImage->fillAmount, 0.9f, 0.01f);

    // The hold is identified by its text, so the release below has to use the same one. Thirty
    // seconds is three whole cooldowns, enough to expose a timer that runs on real time.
    engine::Time::Hold("test pause");
    RunFor(30);
    EXPECT_FALSE(button->canActive) << "held game time does not cool the skill";
    EXPECT_EQ(button->cooldownText->text, "9");
    engine::Time::Release("test pause");

    // Together with the first second this makes 9.8 s of game time, just short of ready. The next
    // 0.3 s brings it to 10.1.
    RunFor(8.8);
    EXPECT_FALSE(button->canActive);
    RunFor(0.3);
    EXPECT_TRUE(button->canActive) << "ready 10 s of game time after the use";
    EXPECT_FALSE(button->cooldownText->gameObject()->activeSelf());
    Tap(button->gameObject());
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 2);
}

TEST_F(SkillsTest, TheVideoThatResetsACooldownIsOfferedOnlyWhenTheRemoteFlagAllows) {
    StartAds();
    // The flag is static and the badge is inspected right after the button appears, so it has to
    // be set before spawning.
    UISkill::CanWatchAdsToUseSkill = false;
    UISkill* plain = Row().SpawnSkill(SkillName::ThunderStrike);
    EXPECT_FALSE(plain->adSymbol->gameObject()->activeSelf()) << "no video badge without the flag";
    plain->SkillButtonClick();
    // The first click used the skill, so this one meets a running cooldown. Without the flag it
    // must do nothing: no video and no second use.
    plain->SkillButtonClick();
    EXPECT_EQ(VideosShown(), 0);
    EXPECT_EQ(Skill(SkillName::ThunderStrike).uses, 1);

    UISkill::CanWatchAdsToUseSkill = true;
    UISkill* offered = Row().SpawnSkill(SkillName::Meteor);
    EXPECT_TRUE(offered->adSymbol->gameObject()->activeSelf());
    offered->SkillButtonClick();
    // Two seconds of cooldown pass, so a label of 10 later on can only come from a restarted
    // cooldown.
    RunFor(2);
    offered->SkillButtonClick();
    ASSERT_EQ(VideosShown(), 1);
    // The placement is the skill's own reward id with a suffix for the reset.
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "skill_meteor_reset_cooldown");
    AnswerVideo(false);
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 1) << "a video closed early leaves it cooling down";
    EXPECT_FALSE(offered->canActive);

    offered->SkillButtonClick();
    // The count adds up over the test, so 2 means that this click asked again after the refused
    // video.
    ASSERT_EQ(VideosShown(), 2);
    AnswerVideo(true);
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 2) << "a watched video fires the skill at once";
    EXPECT_FALSE(offered->canActive) << "and the cooldown starts over";
    EXPECT_EQ(offered->cooldownText->text, "10");
    // Static state outlives the test, so the flag is cleared for the ones that follow.
    UISkill::CanWatchAdsToUseSkill = false;
}

TEST_F(SkillsTest, TheUseSkillTutorialPausesOnlyWhenTheFirstButtonIsReadyAndItsFirstPressResumes) {
    UISkill* first = Row().SpawnSkill(SkillName::Meteor);
    Row().SpawnSkill(SkillName::ThunderStrike);
    // Uses the skill once to put the first button on cooldown. The second button stays ready,
    // which shows that only the first one decides.
    first->ActiveSkill();
    Row().ShowTutorial();
    EXPECT_FALSE(engine::Time::IsHeld(UISkillManager::TutorialHold)) << "the first button is cooling down";
    EXPECT_FALSE(PopupTutorial::Instance);

    // Longer than Meteor's 10 s cooldown, so the first button is ready again.
    RunFor(11);
    ASSERT_TRUE(first->canActive);
    Row().ShowTutorial();
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the battle waits for the player";
    ASSERT_TRUE(PopupTutorial::Instance);
    RunFor(1.2);  // the overlay's data comes after a second of real time
    EXPECT_EQ(PopupTutorial::Instance->LiftedElement(), first->transform());
    EXPECT_TRUE(PopupTutorial::Instance->HandTut->bg->activeSelf());

    Tap(first->gameObject());
    // Counts the direct use at the start and this tap, so the tap that ends the tutorial also
    // fires the skill.
    EXPECT_EQ(Skill(SkillName::Meteor).uses, 2);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Profile::Instance().IsSkillTutorialComplete());
    EXPECT_FALSE(PopupTutorial::Instance);
    EXPECT_EQ(first->transform()->GetComponent<engine::Canvas>(), nullptr) << "the button is put back";

    // Waits out the cooldown again. With the first button ready, only the saved completion can
    // keep the tutorial from pausing the game.
    RunFor(11);
    Row().ShowTutorial();
    EXPECT_EQ(engine::Time::timeScale(), 1) << "done once";
}

}  // namespace

namespace {

// The shipped scene holds every skill the level table may deal, and no level deals more
// cards than it lists.
TEST_F(SkillsTest, TheGameplaySceneHoldsEverySkillTheLevelsOffer) {
    // The fixture's own objects go first, and a frame passes, so that the instances looked up
    // below are the ones the scene brings.
    engine::Destroy(root);
    RunFrames(1);
    GameBootstrap::Install(*world);
    engine::SceneManager::LoadScene("Gameplay");
    RunFrames(1);
    SkillManager* registry = SkillManager::Instance();
    ASSERT_TRUE(registry);
    ASSERT_TRUE(UISkillManager::Instance());
    for (const LevelData& level : DataManager::Instance()->LevelDatas()) {
        SCOPED_TRACE("level " + std::to_string(level.levelID));
        // A negative limit would become a huge number in this cast and fail the check too.
        EXPECT_LE(static_cast<size_t>(level.spawnLimit), level.skills.size());
        for (SkillName name : level.skills) {
            // The lookup throws for a missing skill. Checking that first reports the skill by name
            // before the next line calls the lookup again for its icon.
            EXPECT_NO_THROW(registry->GetSkill(name)) << engine::EnumName(name);
            EXPECT_TRUE(registry->GetSkill(name).GetIconButtonSkill()) << engine::EnumName(name);
        }
    }
}

}  // namespace
