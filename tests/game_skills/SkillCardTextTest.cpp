// The skill cards of the real gameplay scene tell the player what they buy: a name and a
// one-line effect for every skill the game offers, each fitting its card.
#include <set>

#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/data/DataManager.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillManager.h"
#include "game/skills/UISkillSelection.h"
#include "game/skills/UISkillSelectionPopup.h"

using namespace engine;

namespace {

// Installs the game's bootstrap after the base world is up, because the install works on that
// world and the Gameplay scene is loaded into it later.
class SkillCardTextTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
};

TEST_F(SkillCardTextTest, EveryCardNamesItsSkillAndSaysWhatItDoesWithinTheCard) {
    // With the purchase tutorial already complete, no pointing hand opens over the first card and
    // the popup shows just its cards.
    Profile::Instance().SetLevel(7);
    Profile::Instance().SetIsFirstTimeBuySkillTutorialComplete(true);
    SceneManager::LoadScene("Gameplay");
    ASSERT_TRUE(RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300));

    LevelData data;
    for (const auto& skill : SkillManager::Instance()->skillList) data.skills.push_back(skill->skillName);
    ASSERT_GE(data.skills.size(), 6u);
    // The limit equals the number of skills, so the draw has to deal each of them once, whatever
    // its order.
    data.spawnLimit = static_cast<int>(data.skills.size());
    UISkillSelectionPopup::Show(data, [] {});
    ASSERT_TRUE(UISkillSelectionPopup::Instance);
    // Cards start below the screen and slide up, so the texts are looked at once the popup has
    // come to rest.
    RunFor(1.5);

    std::set<std::string> names;
    for (const auto& card : UISkillSelectionPopup::Instance->_selectList) {
        SCOPED_TRACE(card->gameObject()->name);
        ASSERT_TRUE(card->nameText && card->effectText) << "the card layout has both lines";
        EXPECT_FALSE(card->nameText->text.empty());
        EXPECT_GE(card->effectText->text.size(), 12u) << card->effectText->text;
        names.insert(card->nameText->text);
        // Headless runs measure with approximate glyph widths: this catches a line far too long.
        for (Text* t : {card->nameText.get(), card->effectText.get()}) {
            Text::Layout layout;
            t->ComputeLayout(layout);
            // The box is the text's own rectangle, not the whole card, so a line that spills out
            // of its slot fails even where the card has room left.
            const Vector2 box = t->rectTransform()->rect().size();
            EXPECT_LE(layout.width, box.x) << t->text;
            EXPECT_LE(layout.height, box.y) << t->text << " (" << layout.lines << " lines)";
        }
        Text::Layout name;
        card->nameText->ComputeLayout(name);
        EXPECT_EQ(name.lines, 1) << card->nameText->text;
        Text::Layout effect;
        card->effectText->ComputeLayout(effect);
        EXPECT_LE(effect.lines, 2) << card->effectText->text;
    }
    // The set swallows duplicates: two skills with the same name, or a card that was never dealt,
    // leave it smaller than the skill list.
    EXPECT_EQ(names.size(), data.skills.size()) << "no two skills share a name";
}

}  // namespace
