// The content checker on a small consistent content tree, and on copies of it with one fault
// each. The real assets are checked by the "validate_content_assets" test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ContentValidator.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

const fs::path kFixtures = fs::path(SINKHOLE_SOURCE_DIR) / "tests/content_validation/fixtures";

// Gives a test its own copy of the good content tree under the temp folder, which it may damage
// freely. The members are public because the fault cases are free functions and lambdas that work
// on the fixture from outside.
class ContentValidatorTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        // The name of a parameterized test contains a slash, as in
        // "IsReported/DuplicateInstanceId", so scratch can be two folders deep. That is why
        // create_directories is used below.
        scratch =
            fs::temp_directory_path() / ("content-validation-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an earlier process with the same id must go first, since the copy below
        // throws on files that already exist.
        fs::remove_all(scratch);
        fs::create_directories(scratch / "data");
        // Points the engine's data folder into scratch, so it is removed along with the rest.
        engine::Paths::SetDataDir((scratch / "data").string());
        root = scratch / "assets";
        // The recursive copy creates root itself, which does not exist yet at this point.
        fs::copy(kFixtures / "good", root, fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so cleanup cannot throw out
        // of TearDown.
        fs::remove_all(scratch, ec);
    }

    // Throws when the file is missing or malformed, so a mistyped file name in a case fails that
    // test. The ordered type keeps the keys in file order when the JSON is written back.
    ordered_json Read(const std::string& file) {
        std::ifstream in(root / file);
        return ordered_json::parse(in);
    }
    void Write(const std::string& file, const ordered_json& j) {
        // A case may write to a folder that the copied tree does not have.
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << j.dump(2);
    }
    // Runs the checker inside the test process on the tree as it stands now, so changes have to be
    // written to disk before this call.
    std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const auto& p : ContentValidator::Validate(root.string())) out.push_back(p.ToString());
        return out;
    }

    fs::path scratch, root;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

// The baseline for the fault cases: they start from this same tree, so a problem here would show
// up in their results too.
TEST_F(ContentValidatorTest, ConsistentContentHasNoProblems) {
    auto problems = Problems();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// One fault per case; the checker must name the file and say what is wrong.
struct FaultCase {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Called with the running test after SetUp, when the good tree is already in place.
    std::function<void(ContentValidatorTest&)> breakIt;
    const char* expected;  // the whole problem line, or a part of it
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ContentValidatorTest.
class FaultTest : public ContentValidatorTest, public ::testing::WithParamInterface<FaultCase> {};

// Most faults are one change to one file's JSON.
std::function<void(ContentValidatorTest&)> Edit(std::string file, std::function<void(ordered_json&)> change) {
    // The returned function owns its file name and change, because it runs long after Edit has
    // returned. It reads the file, alters the JSON in memory and writes the whole file back.
    return [file = std::move(file), change = std::move(change)](ContentValidatorTest& t) {
        auto j = t.Read(file);
        change(j);
        t.Write(file, j);
    };
}

TEST_P(FaultTest, IsReported) {
    GetParam().breakIt(*this);
    auto problems = Problems();
    bool found = false;
    // A match anywhere in a line is enough and further problems are tolerated, since one fault may
    // cause several. TwoPlainSkins, for one, serves two cases that look for different lines.
    for (const auto& p : problems) found = found || p.find(GetParam().expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected a problem containing \"" << GetParam().expected << "\", got:\n"
                       << Joined(problems);
}

// A catalogue of the plain skin twice: the first skin for sale is missing and one is repeated.
void TwoPlainSkins(ContentValidatorTest& t) {
    t.Write("HoleSkinDataList.json", ordered_json::parse(R"({"skinList": [{"skinType": "None"},
        {"skinType": "None"}]})"));
    // The catalogue is checked through DataManager's reference, so the new file is hooked up here.
    // Edit only builds the change; the trailing (t) applies it at once.
    Edit("DataManager.json", [](ordered_json& j) { j["holeSkinDataList"] = "@HoleSkinDataList"; })(t);
}

// The expected texts give file paths relative to the assets root, and the indices in them count
// from 0, so jsonUnits[1] is the second unit.
const FaultCase kFaults[] = {
    {"DuplicateInstanceId",
     Edit("LevelDatas/Level01.json", [](ordered_json& j) { j["jsonUnits"][1]["instanceID"] = 101; }),
     "LevelDatas/Level01.json: jsonUnits[1]: instanceID 101 is also used by LevelDatas/Level01.json "
     "jsonUnits[0]"},
    {"InstanceIdSharedWithTheBattle",
     Edit("LevelDatas/Battle01.json", [](ordered_json& j) { j["jsonUnits"][0]["instanceID"] = 102; }),
     "LevelDatas/Battle01.json: jsonUnits[0]: instanceID 102 is also used by LevelDatas/Level01.json "
     "jsonUnits[1]"},
    {"UnknownUnitId",
     Edit("LevelDatas/Battle01.json", [](ordered_json& j) { j["jsonUnits"][0]["unitID"] = "Ninja9"; }),
     "LevelDatas/Battle01.json: jsonUnits[0]: unknown unit id \"Ninja9\"; use a unit kind (UnitIds)"},
    {"KindWithoutEnemyTemplate",
     [](ContentValidatorTest& t) { fs::remove(t.root / "Enemies/NinjaEnemy.json"); },
     "LevelDatas/Battle01.json: jsonUnits[0]: no working template Enemies/NinjaEnemy.json for \"Ninja\""},
    {"TemplateThatDoesNotInstantiate",
     Edit("Armies/Ninja.json", [](ordered_json& j) { j["components"].push_back({{"type", "Jetpack"}}); }),
     "Armies/Ninja.json: does not instantiate:"},
    {"TemplateWithTheWrongStats",
     [](ContentValidatorTest& t) {
         // The Viking stats are written as an asset of their own first, so the reference below
         // resolves and the fault left is the wrong id.
         t.Write("UnitStats/Viking.json", {{"$type", "UnitStats"}, {"UnitID", "Viking"}});
         auto j = t.Read("Enemies/NinjaEnemy.json");
         j["components"][0]["Stats"] = "@UnitStats/Viking";
         t.Write("Enemies/NinjaEnemy.json", j);
     },
     "Enemies/NinjaEnemy.json: Unit.Stats is the stats of \"Viking\", not \"Ninja\""},
    {"StatsWithAnIdThatIsNoKind",
     [](ContentValidatorTest& t) {
         // Nothing in this case refers to the new file; it has to be found by looking through the
         // stats folder.
         t.Write("UnitStats/Ninja3.json", {{"$type", "UnitStats"}, {"UnitID", "Ninja3"}});
     },
     "UnitStats/Ninja3.json: UnitID \"Ninja3\" is not a unit kind"},
    {"MoneyIdWithoutTemplate",
     Edit("LevelDatas/Level02.json", [](ordered_json& j) { j["moneyItems"][0]["unitID"] = "Diamond"; }),
     "LevelDatas/Level02.json: moneyItems[0]: no money-item template with ID \"Diamond\""},
    {"MoneyIdTheSceneDoesNotRegister",
     [](ContentValidatorTest& t) {
         // The scene's factory has an empty template list. "Coin" keeps its template file, so the
         // complaint is about registration, not about a missing template.
         t.Write("Scenes/Gameplay.json", ordered_json::parse(R"({"objects": [{"name": "Factory",
             "components": [{"type": "MoneyItemFactory", "templates": []}]}]})"));
     },
     "LevelDatas/Level02.json: moneyItems[0]: \"Coin\" is not among the templates of the MoneyItemFactory in "
     "Scenes/Gameplay.json"},
    {"UnitOnTheHolesStart",
     [](ContentValidatorTest& t) {
         // The position is x, y, z, so the hole starts at x -2, z 1.5. The first unit stands at x
         // -2, z 0, which is 1.5 away and under the required 1.75.
         t.Write("Scenes/Gameplay.json", ordered_json::parse(R"({"objects": [
             {"prefab": "Hole/Hole", "name": "Hole", "position": [-2, 0, 1.5]}]})"));
     },
     "LevelDatas/Level01.json: jsonUnits[0]: (-2, 0) is 1.5 from the hole's start (-2, 1.5); keep 1.75 clear"},
    {"UnitOffTheMap",
     Edit("LevelDatas/Level01.json", [](ordered_json& j) { j["jsonUnits"][0]["positionZ"] = 15.2; }),
     "LevelDatas/Level01.json: jsonUnits[0]: (-2, 15.2) is off the ground of HoleMaps/Map01.json"},
    {"UnitInsideScenery",
     Edit("LevelDatas/Level01.json",
          [](ordered_json& j) {
              // Moves the second unit on the ground plane to a spot covered by "Rock"; its other
              // fields stay as they were.
              j["jsonUnits"][1]["positionX"] = 5.2;
              j["jsonUnits"][1]["positionZ"] = 4.9;
          }),
     "jsonUnits[1]: (5.2, 4.9) is inside \"Rock\" of HoleMaps/Map01.json"},
    {"EnemyInsideAnObstacle",
     Edit("LevelDatas/Battle01.json",
          [](ordered_json& j) {
              // The same kind of fault for a battle, where the spot is checked against the
              // obstacle "Crate" instead of the map's scenery.
              j["jsonUnits"][0]["positionX"] = 6;
              j["jsonUnits"][0]["positionZ"] = 6.2;
          }),
     "LevelDatas/Battle01.json: jsonUnits[0]: stands inside obstacle \"Crate\""},
    {"BonusLevelWithABattle",
     [](ContentValidatorTest& t) { t.Write("LevelDatas/Battle02.json", t.Read("LevelDatas/Battle01.json")); },
     "LevelDatas/Battle02.json: level 2 is a bonus level and has no battle"},
    {"BonusLevelWithUnits",
     [](ContentValidatorTest& t) {
         auto j = t.Read("LevelDatas/Level02.json");
         // Level 2 keeps its money items and gains the two units of level 1. It still counts as a
         // bonus level, and the units are what is wrong.
         j["jsonUnits"] = t.Read("LevelDatas/Level01.json")["jsonUnits"];
         t.Write("LevelDatas/Level02.json", j);
     },
     "LevelDatas/Level02.json: a bonus level holds money items only, but it has 2 units"},
    {"LevelTypeDisagreesWithTheTable",
     Edit("DataManager.json", [](ordered_json& j) { j["levelDatas"][1]["levelType"] = "Normal"; }),
     "LevelDatas/Level02.json: has money items (a bonus level) but DataManager.json lists level 2 as Normal"},
    {"BossLevelWithoutABoss",
     Edit("DataManager.json", [](ordered_json& j) { j["levelDatas"][0]["levelType"] = "Boss"; }),
     "LevelDatas/Battle01.json: level 1 is a boss level but no enemy is a boss"},
    {"MoreLayoutsThanLevels",
     [](ContentValidatorTest& t) { t.Write("LevelDatas/Level03.json", t.Read("LevelDatas/Level01.json")); },
     "LevelDatas/Level03.json: not a layout of the level table (2 levels in DataManager.json)"},
    {"FewerLayoutsThanLevels",
     Edit("DataManager.json",
          [](ordered_json& j) {
              // Both inner pairs start with a string, so the list becomes one object with two
              // keys. The table then has three levels but layouts for two, and Level03 is reported
              // missing.
              j["levelDatas"].push_back({{"levelID", 3}, {"levelType", "Normal"}});
          }),
     "LevelDatas/Level03.json: missing (level 3 of the table)"},
    {"ArenaWithoutWalkableGround",
     Edit("Arenas/Yard.json", [](ordered_json& j) { j["children"][0]["components"][1]["walkable"] = false; }),
     "Arenas/Yard.json: no navigation mesh builds from it"},
    {"BattleInAnUnknownArena",
     Edit("LevelDatas/Battle01.json", [](ordered_json& j) { j["ArenaID"] = "Moon"; }),
     "LevelDatas/Battle01.json: ArenaID: no arena \"Moon\" under Arenas/; use one of DataManager.json's ArenaIds"},
    {"ModelWithoutAClipItPlays",
     [](ContentValidatorTest& t) {
         // The set has "Idle", which playOnStart names, so the start clip resolves and the missing
         // "Attack" is what gets reported.
         t.Write("Animations/Stick.json", ordered_json::parse(R"({"$type": "AnimationSet",
             "clips": {"Idle": {"length": 1}, "Walk": {"length": 1}}})"));
         auto j = t.Read("Armies/Ninja.json");
         j["children"] = ordered_json::parse(R"([{"name": "Model", "components": [
             {"type": "AnimationPlayer", "clips": "@Animations/Stick", "playOnStart": "Idle"},
             {"type": "ShaderAnimator"}]}])");
         t.Write("Armies/Ninja.json", j);
     },
     "Armies/Ninja.json: \"Model\": AnimationPlayer \"@Animations/Stick\" has no clip \"Attack\"; add it"},
    {"StatBeyondItsRange",
     Edit("UnitStats/Ninja.json", [](ordered_json& j) { j["FixScale"] = 1e30; }),
     "UnitStats/Ninja.json: $.FixScale: expected a value in 0.01..50, got 1e+30"},
    {"SceneWithAMissingSound",
     [](ContentValidatorTest& t) {
         // The expected text locates the fault by its JSON path from the top of the scene: first
         // object, first component, field "clip".
         t.Write("Scenes/Menu.json", ordered_json::parse(R"({"objects": [{"name": "Music",
             "components": [{"type": "AudioSource", "clip": "@Sounds/none"}]}]})"));
     },
     "Scenes/Menu.json: $.objects[0].components[0].clip: sound \"Sounds/none\" not found"},
    {"SkinCatalogueWithoutAnEntry",
     TwoPlainSkins,
     "HoleSkinDataList.json: skinList: no entry with \"skinType\": \"BiNgo\"; add one"},
    {"SkinCatalogueWithARepeatedEntry",
     TwoPlainSkins,
     "HoleSkinDataList.json: skinList[1].skinType: \"None\" is also skinList[0]"},
    {"MalformedLayout",
     [](ContentValidatorTest& t) {
         // Written as raw text because Write takes parsed JSON and could not produce a file that
         // ends inside an open array.
         std::ofstream(t.root / "LevelDatas/Level01.json") << "{\"HoleMapType\": 0, \"jsonUnits\": [";
     },
     "LevelDatas/Level01.json: malformed JSON"},
};

INSTANTIATE_TEST_SUITE_P(Content, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& i) {
                             // Without this generator gtest would number the cases; with it a
                             // failure reads "IsReported/UnitOffTheMap".
                             return std::string(i.param.name);
                         });

// The command line: the broken fixture (a duplicate instance id and an unknown unit id) gives
// one "file: what" line per problem and exit status 1.
TEST_F(ContentValidatorTest, ToolPrintsEachProblemAndFails) {
    // Lays the broken files over the good tree. Files present in both must be replaced, and
    // without overwrite_existing the copy would throw on the first of them.
    fs::copy(kFixtures / "broken", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Stderr is dropped, so the lines read below are what the tool prints to stdout.
    const std::string cmd = std::string(VALIDATE_CONTENT_TOOL) + " " + root.string() + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char buf[1024];
    // fgets returns at most 1023 characters at a time, so a longer line would arrive as two
    // entries.
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string l(buf);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        lines.push_back(l);
    }
    // pclose waits for the command and returns a wait status, not the exit code. WEXITSTATUS has a
    // meaning only after a normal exit, hence the assertion before it.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Unlike the fault cases, this compares the complete output: the number of lines, their order
    // and their full text.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "LevelDatas/Level01.json: jsonUnits[1]: instanceID 101 is also used by LevelDatas/Level01.json "
            "jsonUnits[0]",
            "LevelDatas/Level01.json: jsonUnits[2]: unknown unit id \"Ninja9\"; use a unit kind (UnitIds), e.g. "
            "\"Ninja\"",
        }));
}

}  // namespace
