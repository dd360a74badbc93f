/*
 * Loads JSON assets through Resources and checks how the class is picked, what the cache keeps,
 * what a bad file's error carries and which paths are refused. The tests share the fixture's
 * world, and the cached assets live no longer than that world. A file rewritten on disk is
 * therefore seen after ClearCache or a new world, not before. Failures come in two kinds: a
 * missing asset gives null, while a faulty file or a refused path throws ContentError.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ContentFixture.h"
#include "engine/content/Resources.h"

using namespace engine;
using namespace content_test;

TEST_F(ContentTest, ConfigAssetLoadsByClassNameFromTheRootAndIsCached) {
    auto settings = Resources::Load<TestSettings>("TestSettings");  // no "$type": the class names it
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->name, "TestSettings");
    EXPECT_EQ(settings->volume, 0.75f);
    EXPECT_EQ(settings->title, "Siege");
    // Green is a byte channel scaled to 0..1: 128 / 255 is about 0.502.
    EXPECT_EQ(settings->tint, Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Resources::Load<TestSettings>("TestSettings"), settings);  // loaded once

    auto ninja = Resources::LoadAsset("Stats/Ninja");  // "$type" names the class
    ASSERT_TRUE(ninja);
    EXPECT_STREQ(ninja->TypeName(), "TestStats");
    EXPECT_EQ(ninja->name, "Ninja");

    // The results come in name order, Archer before Ninja, and all[1] is the very object loaded
    // above, so LoadAll shares the cache with single loads.
    auto all = Resources::LoadAll<TestStats>("Stats");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "Archer");
    EXPECT_EQ(all[1], ninja);

    EXPECT_EQ(Resources::Load<TestStats>("Stats/Nobody"), nullptr);
}

TEST_F(ContentTest, ClearedCacheReadsRewrittenFilesAndANewWorldStartsFresh) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("content-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](int hp) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next Load.
        std::ofstream(dir / "Live.json") << R"({"$type": "TestStats", "hp": )" << hp << "}";
    };
    Paths::SetAssetsDir(dir.string());
    write(1);
    EXPECT_EQ(Resources::Load<TestStats>("Live")->hp, 1);
    write(2);
    EXPECT_EQ(Resources::Load<TestStats>("Live")->hp, 1);  // cached
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<TestStats>("Live")->hp, 2);

    write(3);
    // The old world has to end before the new one is built. Assigning make_unique directly would
    // construct the new world first and destroy the old one afterwards.
    world.reset();  // a world's end forgets what it loaded
    world = std::make_unique<World>();
    EXPECT_EQ(Resources::Load<TestStats>("Live")->hp, 3);
    fs::remove_all(dir);
}

TEST_F(ContentTest, BadConfigAssetsNameFilePathAndWhatWasExpected) {
    struct Case {
        const char* path;
        // Where in the JSON the fault lies; empty when the file does not parse, as there is no
        // value to point at.
        const char* jsonPath;
        const char* message;
    };
    const Case cases[] = {
        {"Bad/MalformedAsset", "", "malformed JSON: parse error at line 2"},
        {"Bad/UnknownFieldAsset", "$.hitpoints",
         "unknown field \"hitpoints\" of TestStats; known fields: hp, speed, next"},
        {"Loops/A", "$.next", "asset cycle: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto e = ExpectContentError([&] { Resources::LoadAsset(c.path); });
        EXPECT_EQ(e.jsonPath, c.jsonPath);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(Fixture(std::string(c.path) + ".json")), std::string::npos)
            << e.what();
    }
    // The file itself names a class, so the mismatch with the requested type is reported at
    // "$type".
    auto wrong = ExpectContentError([] { Resources::Load<TestStats>("Bad/WrongClassAsset"); });
    EXPECT_EQ(wrong.jsonPath, "$.$type");
    EXPECT_NE(std::string(wrong.what())
                  .find("expected an asset of class TestStats, the file declares TestSettings"),
              std::string::npos)
        << wrong.what();
}

TEST_F(ContentTest, ResourcePathsStayBelowTheRoot) {
    struct Case {
        const char* path;
        const char* problem;  // nullptr: accepted
    };
    // The climbing check follows the whole path: in "Stats/../../secret" the first ".." returns to
    // the root and the second leaves it.
    const Case cases[] = {
        {"Stats/Ninja", nullptr},
        {"Stats/Ninja.json", nullptr},
        {"My Folder/a-b_c.2", nullptr},
        {"", "it is empty"},
        {"/etc/passwd", "absolute paths are not allowed"},
        {"C:/Windows", "absolute paths are not allowed"},
        {"../secret", "climbs out of the resources root"},
        {"Stats/../../secret", "climbs out of the resources root"},
        {"Stats//Ninja", "empty path segment"},
        {"Stats/", "empty path segment"},
        {"./Stats", "\".\" segment"},
        {"Stats/Nin*ja", "character '*' is not allowed"},
        {"Stats\\Ninja", "character '\\' is not allowed"},
        {"~/x", "character '~' is not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.problem) {
            EXPECT_NO_THROW(Resources::ValidatePath(c.path));
            // An accepted path is only validated, not loaded, so it needs no file behind it.
            continue;
        }
        auto e = ExpectContentError([&] { Resources::ValidatePath(c.path); });
        EXPECT_NE(std::string(e.what()).find(std::string("refused resource path \"") + c.path + "\": "),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        // Every entry point refuses it the same way.
        EXPECT_THROW(Resources::LoadAsset(c.path), ContentError);
        // Even a plain existence query throws on a refused path instead of answering false.
        EXPECT_THROW(Resources::Exists(c.path), ContentError);
    }
}
