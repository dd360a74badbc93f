// The layout file format, read and written.
#include <gmock/gmock.h>

#include "LevelFixture.h"
#include "game/battle/Unit.h"
#include "game/hole/MoneyItem.h"
#include "game/level/JsonLevel.h"

using namespace level_testing;
using engine::Vector3;

TEST(LayoutFormat, MissingKeysKeepDefaultsAndBadValuesNameTheirPath) {
    // The second argument is only the label that opens error messages; the text to parse is the
    // first one.
    const JsonLevel empty = JsonLevel::Parse("{}", "LevelDatas/Level10");
    EXPECT_EQ(empty.HoleMapType, HoleMapType::Map01);
    EXPECT_TRUE(empty.jsonUnits.empty());
    EXPECT_TRUE(empty.moneyItems.empty());
    const JsonBattle battle =
        JsonBattle::Parse(R"({"jsonUnits": [{"unitID": "Tank"}]})", "LevelDatas/Battle10");
    EXPECT_EQ(battle.ArenaID, "");
    ASSERT_EQ(battle.jsonUnits.size(), 1u);
    EXPECT_EQ(battle.jsonUnits[0].scale, 1.0f);
    // The map can be given by name, as here, or by number, as the range error for 7 below shows.
    EXPECT_EQ(JsonLevel::Parse(R"({"HoleMapType": "Map04"})", "L").HoleMapType, HoleMapType::Map04);

    struct Case {
        const char* text;
        const char* message;
    };
    // Indexes in the paths count from 0, so the fault in the second money item is reported at [1].
    // The empty item before it passes, because an entry may leave out all its keys.
    const Case cases[] = {
        {R"({"HoleMapType": 7})", "L: $.HoleMapType: expected a hole map 0..3 (Map01..Map04), got 7"},
        {R"({"HoleMapType": true})",
         "L: $.HoleMapType: expected an enumeration value (name or number), got true"},
        {R"({"jsonUnits": {}})", "L: $.jsonUnits: expected an array, got {}"},
        {R"({"moneyItems": [{}, {"instanceID": 1.5}]})",
         "L: $.moneyItems[1].instanceID: expected an integer, got 1.5"},
        {R"({"jsonUnits": [{"unitID": 3}]})", "L: $.jsonUnits[0].unitID: expected a string, got 3"},
        {R"([1, 2])", "L: $: expected an object, got [1,2]"},
        // Numbers a round cannot end with: a unit never reached, one too big to swallow.
        {R"({"jsonUnits": [{"positionZ": 1e20}]})", "L: $.jsonUnits[0].positionZ: expected a value in -1000..1000, got 1e+20"},
        {R"({"moneyItems": [{"scale": 1e30}]})", "L: $.moneyItems[0].scale: expected a value in 0.01..50, got 1e+30"},
        {R"({"jsonUnits": [{"scale": 0}]})", "L: $.jsonUnits[0].scale: expected a value in 0.01..50, got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole message is compared. ThrownMessage gives "" when nothing is thrown, so a bad
        // value that is quietly accepted fails here too.
        EXPECT_EQ(ThrownMessage([&] { JsonLevel::Parse(c.text, "L"); }), c.message);
    }
    // A misspelt key is refused rather than read as a default.
    EXPECT_THAT(ThrownMessage([] { JsonLevel::Parse(R"({"jsonUnits": [{"unitId": "Ninja"}]})", "L"); }),
                ::testing::StartsWith("L: $.jsonUnits[0].unitId: unknown field \"unitId\""));
    // The text breaks off after a comma. Only the start of the message is compared, as the rest is
    // the JSON parser's own wording.
    EXPECT_THAT(ThrownMessage([] { JsonBattle::Parse(R"({"ArenaID": "A",)", "B"); }),
                ::testing::StartsWith("B: malformed JSON: "));
}

TEST_F(LevelTest, AuthoringEntriesAreInTheHolderSpaceAndReadBack) {
    BuildScene();
    engine::GameObject* holder = Create("Group");
    // Moving the holder off the origin makes world and holder positions differ, so mixing them up
    // would show: the unit at world x 12 must be stored as 12 - 10 = 2.
    holder->transform()->setPosition(Vector3(10, 0, 0));
    Unit* ninja = unitFactory->CreateArmy("Ninja");
    ninja->transform()->SetParent(holder->transform());
    ninja->transform()->setPosition(Vector3(12, 1, 3));
    // The axes differ on purpose. A layout keeps a single scale number, and the 1.5 expected below
    // shows that it comes from x.
    ninja->transform()->setLocalScale(Vector3(1.5f, 2, 2));
    MoneyItem* chest = moneyItemFactory->Create("Chest");

    JsonLevel layout;
    layout.HoleMapType = HoleMapType::Map02;
    layout.AddUnit(JsonUnit::Create(*ninja, *holder->transform()));
    layout.AddMoneyItem(JsonUnit::Create(*chest, *holder->transform()));
    // A reference into the vector, valid because no unit is added to the layout after this.
    const JsonUnit& u = layout.jsonUnits[0];
    EXPECT_EQ(u.unitID, "Ninja");
    EXPECT_TRUE(Near(u.GetPosition(), Vector3(2, 1, 3)));
    EXPECT_EQ(u.scale, 1.5f);
    EXPECT_EQ(u.instanceID, ninja->gameObject()->GetInstanceID());
    EXPECT_EQ(layout.moneyItems[0].unitID, "Chest");  // the item's ID, not its template's name

    // Writing and parsing again must lose nothing that the checks below compare, including the
    // instance ID.
    const JsonLevel back = JsonLevel::Parse(layout.ToJson(), "written");
    EXPECT_EQ(back.HoleMapType, HoleMapType::Map02);
    ASSERT_EQ(back.jsonUnits.size(), 1u);
    EXPECT_EQ(back.jsonUnits[0].instanceID, u.instanceID);
    EXPECT_TRUE(Near(back.jsonUnits[0].GetPosition(), u.GetPosition()));
    // The chest was never moved from the world origin, which is -10 on x as seen from the holder.
    EXPECT_TRUE(Near(back.moneyItems[0].GetPosition(), Vector3(-10, 0, 0)));
}
