// The battle states on the real gameplay scene: the hand-over after the round, the army made
// of exactly the swallowed soldiers, the fight and what follows its end.
#include <algorithm>

#include "GameplayScene.h"
#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/skills/UISkillSelectionPopup.h"
#include "game/battle/BattleManager.h"
#include "game/battle/UIBattle.h"
#include "game/battle/Unit.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/level/Level.h"

using namespace engine;

namespace {

class BattleStateTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    void Load(int level = 1) {
        ASSERT_TRUE(testing_support::LoadGameplayToMenu(*world, level));
    }
    GameController* GC() { return GameController::Instance(); }
    GameState State() { return GC()->CurrentState(); }
    // As if the hole had swallowed these units of the level, in this order.
    void Swallow(const std::vector<Unit*>& units) {
        for (Unit* u : units) {
            u->OnCollect(GC()->Hole.get());
            GC()->Hole->collectedItems.emplace_back(u);
        }
    }
    GameBattle* Battle() { return world->FindObjectOfType<GameBattle>(true); }
};

TEST_F(BattleStateTest, TheHandOverStillsTheRoundAndEntersTheBattle08sOfRealTimeLater) {
    Load();
    GC()->ChangeState(GameState::BetwenningHoleAndBattle);
    RunFrames(1);
    EXPECT_EQ(GC()->Hole->CurrentState(), HoleState::Idle);
    Time::setTimeScale(0);  // the pause runs on real time
    RunFor(0.7);
    EXPECT_EQ(State(), GameState::BetwenningHoleAndBattle);
    RunFor(0.2);
    EXPECT_EQ(State(), GameState::Battle);
    Time::setTimeScale(1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.04f);
}

TEST_F(BattleStateTest, TheArmyIsTheSwallowedSoldiersInSortingOrderElitesAheadGemBoysOut) {
    Load(13);  // a level with elites and a gem boy on the map
    Level* level = GC()->Level();
    ASSERT_NE(level, nullptr);
    std::vector<Unit*> all, taken;
    Unit* elite = nullptr;
    Unit* gemBoy = nullptr;
    for (auto& u : level->Armies) {
        if (!u) continue;
        all.push_back(u.get());
        if (u->Stats->IsSuper && !elite) elite = u.get();
        if (u->Stats->IsGemBoy && !gemBoy) gemBoy = u.get();
    }
    ASSERT_TRUE(elite && gemBoy);
    // Every other soldier, the elite and the gem boy, swallowed in map order.
    for (size_t i = 0; i < all.size(); i += 2)
        if (all[i] != elite && all[i] != gemBoy) taken.push_back(all[i]);
    taken.insert(taken.begin() + 1, elite);
    taken.push_back(gemBoy);
    Swallow(taken);

    GC()->ChangeState(GameState::Battle);
    ASSERT_TRUE(RunUntil([] { return BattleManager::Instance() && !BattleManager::Instance()->Armies().empty(); }, 120));
    const auto& army = BattleManager::Instance()->Armies();
    // What the hole holds: ours, and whatever dropped in on its own before the round.
    std::vector<Unit*> expected;
    for (auto& item : GC()->Hole->collectedItems)
        if (auto* u = dynamic_cast<Unit*>(item.get()); u && u != gemBoy) expected.push_back(u);
    for (Unit* u : taken)
        if (u != gemBoy) {
            EXPECT_NE(std::find(expected.begin(), expected.end(), u), expected.end());
        }
    std::stable_sort(expected.begin(), expected.end(),
                     [](Unit* a, Unit* b) { return a->SortingIndex() > b->SortingIndex(); });
    ASSERT_EQ(army.size(), expected.size()) << "the swallowed soldiers, no gem boy";
    for (Unit* u : expected) {
        EXPECT_NE(std::find(army.begin(), army.end(), u), army.end());
        EXPECT_EQ(u->currentMode, Unit::Mode::Battle);
        EXPECT_EQ(u->transform()->parent(), nullptr) << "out of the level's root";
    }
    for (size_t i = 1; i < army.size(); ++i)
        EXPECT_GE(army[i - 1]->SortingIndex(), army[i]->SortingIndex()) << "larger index first";
    for (Unit* u : all)
        if (std::find(expected.begin(), expected.end(), u) == expected.end() && u != gemBoy) {
            EXPECT_FALSE(u->gameObject()->activeSelf()) << "left on the map: hidden";
        }
    EXPECT_EQ(std::find(army.begin(), army.end(), gemBoy), army.end());
    EXPECT_EQ(gemBoy->currentMode, Unit::Mode::Hole) << "a gem boy never fights";

    // The elite one row closer to the enemy (+z) than the front row of the rest.
    float frontOfRest = -1e9f;
    for (const auto& u : army)
        if (!u->Stats->IsSuper) frontOfRest = std::max(frontOfRest, u->transform()->position().z);
    for (const auto& u : army) {
        if (u->Stats->IsSuper) {
            EXPECT_NEAR(u->transform()->position().z, frontOfRest + 1.8f, 1e-3f) << u->name();
        }
    }

    // The level offers skill cards before the fight; refusing them starts it.
    ASSERT_TRUE(RunUntil([] { return UISkillSelectionPopup::Instance || BattleManager::Instance()->IsStarted(); }, 600))
        << "the introduction ends";
    if (UISkillSelectionPopup::Instance) UISkillSelectionPopup::Instance->Refuse();
    ASSERT_TRUE(RunUntil([] { return BattleManager::Instance()->IsStarted(); }, 60));
}

}  // namespace
