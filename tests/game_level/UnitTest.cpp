// Units and money items as the hole sees them: their kind's values, creation and swallowing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitIds.h"
#include "game/data/Profile.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Level.h"

using namespace level_testing;
using engine::Vector3;

TEST(UnitIdsTest, NamesAreTheFiftyNineKindsAndContainsIsExact) {
    // The set holds std::string, so names are compared by their text and not by pointer. A kind
    // listed twice would bring the count below 59.
    const std::set<std::string> distinct(UnitIds::Names.begin(), UnitIds::Names.end());
    EXPECT_EQ(distinct.size(), 59u);
    EXPECT_EQ(std::count(UnitIds::Names.begin(), UnitIds::Names.end(), nullptr), 0);
    EXPECT_STREQ(UnitIds::Names.front(), "Boss1Mat");
    EXPECT_STREQ(UnitIds::Names[15], UnitIds::GEM_BOY);
    EXPECT_STREQ(UnitIds::Names[25], "Ninja");
    EXPECT_STREQ(UnitIds::Names.back(), "Viking2");
    // Comparing addresses shows that both names lead to one array, so the two lists cannot drift
    // apart.
    EXPECT_EQ(&UnitStats::ArmyNames(), &UnitIds::Names);
    for (const char* id : {"Ninja", "GemBoy", "TienSuNemDa2Big", "Viking2"})
        EXPECT_TRUE(UnitIds::Contains(id)) << id;
    // Near misses: wrong case, a trailing blank, nothing at all, an unknown number and a known id
    // with a suffix. Contains neither trims, folds case nor matches prefixes.
    for (const char* id : {"ninja", "Ninja ", "", "Ninja3", "GemBoyEnemy"})
        EXPECT_FALSE(UnitIds::Contains(id)) << id;
}

TEST_F(LevelTest, EachKindOfItemReportsItsOwnValuesAndSortsByIndex) {
    BuildScene();
    Unit* ninja = unitFactory->CreateArmy("Ninja");
    Unit* gemBoy = unitFactory->CreateArmy("GemBoy");
    MoneyItem* coin = moneyItemFactory->Create("Coin");

    struct Case {
        // The items are read through the base class, so the same calls must give each kind's own
        // answer.
        const BaseCollectItem* item;
        CollectItemType type;
        float xp;
        int money, gems;
        CollectVibrateLevel vibrate;
        float power;
        int sorting;
    };
    // The columns follow the fields of Case. A gem boy pays gems and no money, a coin pays money
    // and no gems, and an army unit pays neither. The coin's power of 25 equals its money value.
    const Case cases[] = {
        {ninja, CollectItemType::Army, 3, 0, 0, CollectVibrateLevel::One, 2.5f, 2},
        {gemBoy, CollectItemType::GemBoy, 1, 0, 5, CollectVibrateLevel::Three, 0, 9},
        {coin, CollectItemType::MoneyItem, 2, 25, 0, CollectVibrateLevel::Two, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->name());
        EXPECT_EQ(c.item->CollectItemType(), c.type);
        EXPECT_EQ(c.item->CollectXp(), c.xp);
        EXPECT_EQ(c.item->MoneyAmount(), c.money);
        EXPECT_EQ(c.item->GemAmount(), c.gems);
        EXPECT_EQ(c.item->VibrateLevel(), c.vibrate);
        EXPECT_EQ(c.item->Power(), c.power);
        EXPECT_EQ(c.item->SortingIndex(), c.sorting);
    }

    std::vector<BaseCollectItem*> items{coin, ninja, gemBoy};
    // CompareTo is negative when this item has the higher sorting index, so the sort runs
    // downwards: gem boy 9, ninja 2, coin 0. The items start in the opposite order, so leaving
    // them untouched would fail.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->CompareTo(*b) < 0; });
    EXPECT_EQ(items, (std::vector<BaseCollectItem*>{gemBoy, ninja, coin}));
    EXPECT_EQ(ninja->CompareTo(*ninja), 0);
}

TEST_F(LevelTest, CreationTakesTheKindsStatsAndTemplateScale) {
    BuildScene();
    // The squared range is worked out at creation, 6 * 6 = 36, while the agent's stopping distance
    // keeps the plain 6. The origin scale comes from the template, which is why Viking has 2 and
    // Tank 1.
    Unit* tank = unitFactory->CreateEnemy("Tank");
    EXPECT_EQ(tank->CurrentHealth(), 900);
    EXPECT_EQ(tank->Damage, 40);
    EXPECT_EQ(tank->AttackAnimationSpeed, 1.5f);
    EXPECT_EQ(tank->sqrAttackRange, 36.0f);
    EXPECT_EQ(tank->Agent()->speed, 2.0f);
    EXPECT_EQ(tank->Agent()->stoppingDistance, 6.0f);
    EXPECT_EQ(tank->originScale, 1.0f);
    EXPECT_EQ(unitFactory->CreateEnemy("Viking")->originScale, 2.0f);
    auto* body = tank->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->drag(), 0.5f);

    // A template without an agent or a collider cannot change mode.
    Unit* noAgent = unitFactory->CreateArmy("Tank");
    // The Tank's army template has no agent, unlike the enemy one used above. The message is
    // matched letter for letter, odd spelling included.
    EXPECT_EQ(ThrownMessage([&] { noAgent->SetMode(Unit::Mode::Hole); }), "Agnet NULL");
    engine::GameObject* bare = Create("Bare");
    // The object is kept inactive while it is put together, so that Stats is set before the unit
    // goes live.
    bare->SetActive(false);
    bare->AddComponent<engine::NavMeshAgent>();
    Unit* noCollider = bare->AddComponent<Unit>();
    noCollider->Stats = tank->Stats;
    bare->SetActive(true);
    // This unit does have an agent, so the check gets as far as the missing collider and names
    // that instead.
    EXPECT_EQ(ThrownMessage([&] { noCollider->SetMode(Unit::Mode::Battle); }), "mCollider NULL");
}

// OnCollect marks the item and switches its collider off at once, and the object itself is hidden
// three seconds later. StopDeactiveRoutine cancels only that delayed hiding. A gem boy's instance
// id also goes into the profile, which the level loader consults on the next load.
TEST_F(LevelTest, SwallowedItemsHideAfterThreeSecondsAndTakenGemBoysStayAway) {
    BuildScene();
    // This must come before the load: an id left in the list would keep that gem boy out of the
    // level and shift the indices used below.
    Profile::Instance().CollectedGemBoyIds().clear();
    Level* level = loader->LoadLevel("Level01", "Battle01");
    Unit* ninja = level->Armies[0].get();
    Unit* gemBoy = level->Armies[1].get();
    Unit* kept = level->Armies[2].get();
    MoneyItem* coin = moneyItemFactory->Create("Coin");
    // The rest of the test relies on Armies[1] being the gem boy with id 11, so a changed level
    // stops it here.
    ASSERT_EQ(gemBoy->levelInstanceID, 11);

    for (BaseCollectItem* item : std::vector<BaseCollectItem*>{ninja, gemBoy, kept, coin})
        item->OnCollect(nullptr);
    kept->StopDeactiveRoutine();  // as the battle set-up does for the army it keeps
    EXPECT_TRUE(ninja->IsCollected);
    EXPECT_TRUE(coin->IsCollected);
    EXPECT_FALSE(ninja->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(coin->GetComponent<engine::Collider>()->enabled());
    // Only the gem boy is remembered; its gems are the hole's to bank.
    EXPECT_EQ(Profile::Instance().CollectedGemBoyIds(), std::vector<int>{11});
    EXPECT_EQ(Profile::Instance().GemAmount(), 0);

    // The two runs bracket the delay: at 2.9 s the items are still there, at 3.1 s they are gone.
    RunFor(2.9);
    EXPECT_TRUE(ninja->gameObject()->activeSelf());
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(ninja->gameObject()->activeSelf());
    EXPECT_FALSE(gemBoy->gameObject()->activeSelf());
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_TRUE(kept->gameObject()->activeSelf());

    // A money item shown again can be swallowed again.
    coin->gameObject()->SetActive(true);
    // Switching the object on enables the collider that OnCollect had turned off.
    EXPECT_TRUE(coin->GetComponent<engine::Collider>()->enabled());

    // The next load of the level leaves the taken gem boy out.
    Level* again = loader->LoadLevel("Level01", "Battle01");
    std::vector<int> ids;
    // Only ids in the profile's list are left out, and that list holds just 11. Swallowed army
    // units are not recorded there, and the remaining ids keep their order.
    for (const auto& u : again->Armies) ids.push_back(u->levelInstanceID);
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 12}));
}

// Defaults are pinned first because a stats file may leave fields out, as the registry test does
// with files that hold only a UnitID. Those fields then keep the values checked here.
TEST_F(LevelTest, UnitStatsFieldsReadByNameOverTheirDefaults) {
    const UnitStats fresh;
    EXPECT_EQ(fresh.UnitID, "");
    EXPECT_EQ(fresh.unitType, UnitType::Melee);
    EXPECT_EQ(fresh.KillCoin, 10);
    EXPECT_EQ(fresh.VibrateLevel, CollectVibrateLevel::One);
    EXPECT_TRUE(fresh.UsingRagdoll);
    EXPECT_FALSE(fresh.IsGemBoy);
    for (float v : {fresh.AttackAnimationSpeed, fresh.MoveSpeed, fresh.Xp, fresh.inBattleScale,
                    fresh.RagdollPercent, fresh.ShadowScale, fresh.Power, fresh.FixScale})
        EXPECT_EQ(v, 1.0f);
    // Fields with the same default are grouped as sums, three to a line.
    EXPECT_EQ(fresh.Damage + fresh.Health + fresh.AttackRange, 3);
    EXPECT_EQ(fresh.BetweenAttackDuration + fresh.SortingIndex + fresh.BonusGem, 0);

    // Every field set to something else, by its name in the file.
    auto tank = engine::Resources::Load<UnitStats>("UnitStats/Tank");
    // Pairing a field with the wrong name would leave its default in place: KillCoin would read 10
    // instead of 30, and UsingRagdoll would stay true.
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->name, "Tank");
    EXPECT_EQ(tank->UnitID, "Tank");
    EXPECT_EQ(tank->unitType, UnitType::Boss);
    EXPECT_EQ(tank->Damage, 40);
    EXPECT_EQ(tank->Health, 900);
    EXPECT_EQ(tank->AttackRange, 6);
    EXPECT_EQ(tank->AttackAnimationSpeed, 1.5f);
    EXPECT_EQ(tank->BetweenAttackDuration, 0.25f);
    EXPECT_EQ(tank->MoveSpeed, 2.0f);
    EXPECT_EQ(tank->Xp, 4.0f);
    EXPECT_EQ(tank->SortingIndex, 7);
    EXPECT_EQ(tank->KillCoin, 30);
    EXPECT_EQ(tank->inBattleScale, 0.9f);
    EXPECT_EQ(tank->VibrateLevel, CollectVibrateLevel::Two);
    EXPECT_EQ(tank->RagdollPercent, 0.5f);
    EXPECT_EQ(tank->ShadowScale, 3.0f);
    EXPECT_FALSE(tank->IsGemBoy);
    EXPECT_EQ(tank->BonusGem, 1);
    EXPECT_FALSE(tank->UsingRagdoll);
    EXPECT_EQ(tank->Power, 3.5f);
    EXPECT_EQ(tank->FixScale, 1.25f);
    EXPECT_TRUE(tank->IsSuper);
}
