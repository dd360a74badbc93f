/*
 * Checks that preferences survive restarts, interrupted writes and damaged files. Tests set values
 * through the static PlayerPrefs calls, which work on the PrefsStore of the current world; Save,
 * or the end of that world, puts them into prefs.json in the test's data directory. Restart then
 * replaces the world, so later reads come from disk and not from memory. The store reads its
 * record at the first access, not when the world is made, so a test must put a prepared file in
 * place before that access. Beside the values, tests inspect the directory for temporary files and
 * records set aside.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestWorld.h"
#include "engine/core/Paths.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets an empty data dir; Restart() stands for quitting and launching again.
class PrefsTest : public testing_support::WorldTest {
protected:
    // The base class must run first, because it sets the dataDir copied here.
    void SetUp() override {
        WorldTest::SetUp();  // gives this test an empty data dir of its own
        dir = dataDir;
    }
    void Restart() {
        // The old world has to be gone before the new one is built, since its end writes unsaved
        // changes. Assigning directly would construct the second world while the first still
        // lived.
        world.reset();
        world = std::make_unique<World>();
    }
    std::string Record() const { return (dir / "prefs.json").string(); }
    // Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that
    // can't be opened gives an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Write(const fs::path& p, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next step reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Lists the entries whose names start with the prefix, in no particular order. The record
    // itself matches neither prefix used below, as both are longer than its name.
    std::vector<fs::path> Named(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }
    std::vector<fs::path> SetAside() const { return Named("prefs.json.bad-"); }
    std::vector<fs::path> Temps() const { return Named("prefs.json.tmp"); }
    fs::path dir;
};

}  // namespace

TEST_F(PrefsTest, ValuesRoundTripWithTheirTypes) {
    EXPECT_FALSE(PlayerPrefs::HasKey("UserDataKey"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    // Holds escaped quotes and a non-ASCII letter, so both must survive being written as JSON and
    // read back.
    PlayerPrefs::SetString("UserDataKey", R"({"level":3,"name":"Zoë \"the\" hole"})");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("isUserclickedDontConsent", 1);
    // The ends of the int range must come back exactly, which a detour through float would not
    // allow.
    PlayerPrefs::SetInt("low", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("high", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("whole", 3.0f);
    // The negative of the smallest normal float, a value that printing with few digits would lose.
    PlayerPrefs::SetFloat("tiny", -1.17549435e-38f);
    PlayerPrefs::SetFloat("bad", std::numeric_limits<float>::quiet_NaN());  // refused
    PlayerPrefs::Save();

    // The file keeps the types: ints without a point, floats with one.
    std::string text = Read(Record());
    // The comma in the pattern marks the end of the number, so 1.0 would not match here, nor
    // 0.10000000149 for volume below.
    EXPECT_NE(text.find("\"isUserclickedDontConsent\": 1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"whole\": 3.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\": 0.1,"), std::string::npos) << text;

    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), R"({"level":3,"name":"Zoë \"the\" hole"})");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("isUserclickedDontConsent"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("low"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("high"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), -1.17549435e-38f);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    // A key read as another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
    // Stored as int 1, yet not converted to 1.0: types must match in each direction.
    EXPECT_EQ(PlayerPrefs::GetFloat("isUserclickedDontConsent", -1), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("high", "none"), "none");
}

TEST_F(PrefsTest, DeletesAndUnsavedChangesAtShutdown) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::DeleteKey("b");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Restart();  // never saved explicitly: the world's end wrote it
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // All three keys were written when the first world ended, so the deletion itself has to reach
    // the disk for the last check to hold.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PrefsTest, WriteInterruptedBeforeTheRenameLeavesTheOldRecord) {
    PlayerPrefs::SetString("UserDataKey", "old");
    PlayerPrefs::Save();
    // Only in memory so far; the record on disk still says "old".
    PlayerPrefs::SetString("UserDataKey", "new");
    auto& store = world->System<PrefsStore>();
    // Saving writes a complete temporary file and then renames it over the record. This stops the
    // next save between the two steps.
    store.InterruptNextSaveBeforeRename();
    EXPECT_FALSE(store.Save());
    auto temps = Temps();  // the complete new record, never renamed
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_NE(Read(temps[0]).find("new"), std::string::npos);
    // The end of a world normally writes unsaved changes, as the previous test shows. After the
    // interrupted save it must not, or "new" would be read below.
    Restart();  // the process "died" there
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), "old");

    // A torn temporary file of a process that died is ignored and cleared; one of a live
    // process (here pid 1) is left alone.
    Write(Record() + ".tmp-999999999-1", "{\"UserDataKey\": \"ha");
    Write(Record() + ".tmp-1-1", "{}");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), "old");
    // A torn temporary file is not a damaged record, so nothing is set aside for it.
    EXPECT_TRUE(SetAside().empty());
    PlayerPrefs::SetString("UserDataKey", "newer");
    PlayerPrefs::Save();
    temps = Temps();
    // Only the file of pid 1 is left: both the torn one and the one from the interrupted save have
    // been cleared.
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0].filename(), "prefs.json.tmp-1-1");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), "newer");
}

TEST_F(PrefsTest, UnusableRecordGivesFirstRunValuesAndIsKeptAside) {
    const struct {
        const char* name;
        std::string text;
        // Part of the logged reason, which tells apart the ways a record can be unusable.
        const char* reason;
    } cases[] = {
        {"torn", "{\"UserDataKey\": \"{\\\"lev", "malformed JSON"},
        {"empty file", "", "malformed JSON"},
        {"not an object", "[1, 2, 3]", "expected an object"},
        {"number beyond double range", "{\"coins\": 1e400}", "number overflow"},
        {"nested too deep", "{\"coins\": " + std::string(100000, '['), "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the set-aside file of the previous row, so that exactly one is expected again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(Record(), c.text);
        // The outgoing world has nothing unsaved, since the previous row ended with a save, so it
        // doesn't overwrite the text just written.
        Restart();
        // Comes before the first access, so the messages checked below are those of reading this
        // record.
        log.Clear();
        EXPECT_EQ(PlayerPrefs::GetString("UserDataKey", "first run"), "first run");
        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "starting with first-run values"));
        EXPECT_TRUE(log.Contains(c.reason));

        // Kept aside, byte for byte; nothing under the record's name until a save.
        auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), c.text);
        EXPECT_EQ(world->System<PrefsStore>().setAsidePath(), aside[0].string());
        EXPECT_FALSE(fs::exists(Record()));
        // Running frames must not write a record either; only the save below creates one.
        RunFrames(2);
        EXPECT_FALSE(fs::exists(Record()));

        PlayerPrefs::SetInt("coins", 5);
        PlayerPrefs::Save();
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
        // The new record is read without trouble, and the old set-aside file is neither repeated
        // nor removed.
        EXPECT_EQ(SetAside().size(), 1u);
    }
}

TEST_F(PrefsTest, ValueTheStoreCannotHoldKeepsItsDefaultAndSparesTheRest) {
    // Three values don't fit: 1e39 exceeds the float maximum of about 3.4e38, 99999999999 the int
    // maximum of 2147483647, and a boolean is none of the store's types. The other two must load
    // normally.
    const std::string text =
        "{\"UserDataKey\": \"kept\", \"vol\": 1e39, \"coins\": 99999999999, \"sound\": true, \"ok\": 0.5}";
    Write(Record(), text);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), "kept");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ok"), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("vol", 1.0f), 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(PlayerPrefs::HasKey("sound"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"vol\": 1e+39 is outside the float range"));
    EXPECT_TRUE(log.Contains("\"coins\": 99999999999 is outside the int range"));
    EXPECT_TRUE(log.Contains("\"sound\": a boolean"));
    auto aside = SetAside();  // the file as it was, for a person
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), text);

    // Written back without the refused keys, never as null; the next start is clean.
    PlayerPrefs::Save();
    EXPECT_EQ(Read(Record()).find("null"), std::string::npos);
    log.Clear();
    Restart();
    // This access makes the new store read the record, so it has to come before the check that no
    // warning was logged.
    EXPECT_EQ(PlayerPrefs::GetString("UserDataKey"), "kept");
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Preferences"));
}

TEST_F(PrefsTest, UnreadableRecordIsMovedAsideToo) {
    fs::create_directories(Record());  // a directory where the record should be
    // No restart is needed, as the store has not read its record yet; this call does.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1);
    EXPECT_TRUE(log.Contains("it is a directory"));
    // Moving the directory aside frees the name, without which the save below could not create the
    // record.
    EXPECT_EQ(SetAside().size(), 1u);
    PlayerPrefs::SetInt("coins", 2);
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
}
