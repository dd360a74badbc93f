/*
 * Checks the append-only log of JSON lines for two things: a file that reaches its size limit is
 * rotated into a single older file without losing or cutting the record at the seam, and a failed
 * write is reported once and not on each try. The tests write through AppendJsonLine and then read
 * back the files or the log entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestWorld.h"
#include "engine/content/JsonText.h"
#include "platform/JsonLines.h"

namespace fs = std::filesystem;

namespace {
class JsonLinesTest : public testing_support::WorldTest {};

std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST_F(JsonLinesTest, AFullFileIsRotatedAndEveryLineStaysWhole) {
    const fs::path file = dataDir / "haptics.jsonl";
    // The padding alone comes to 4000 bytes against a limit of 1000, so the file rotates more than
    // once and the older file is replaced on the way.
    for (int i = 0; i < 100; ++i)
        platform::AppendJsonLine(file.string(), {{"n", i}, {"pad", std::string(40, 'x')}}, 1000);
    const auto current = Lines(file), older = Lines(file.string() + ".1");
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_LE(fs::file_size(file.string() + ".1"), 1000u);
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    // The newest record is last, the one before it ends the older file, and all parse.
    std::string error;
    EXPECT_EQ((*engine::TryParseJson(current.back(), error))["n"], 99);
    const int firstCurrent = (*engine::TryParseJson(current.front(), error))["n"];
    // Checks the seam: if the current file starts at n = 90, say, the older one must end at 89.
    EXPECT_EQ((*engine::TryParseJson(older.back(), error))["n"], firstCurrent - 1);
    for (auto& l : current) EXPECT_TRUE(engine::TryParseJson(l, error)) << l;
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
}

TEST_F(JsonLinesTest, AFullDiskIsLoggedOnceNotSilently) {
    // Writes to this device fail with "No space left", which imitates a full disk; systems without
    // it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (int i = 0; i < 5; ++i) platform::AppendJsonLine("/dev/full", {{"n", i}});
    int errors = 0;
    for (auto& e : log.entries())
        errors += e.level == engine::LogLevel::Error && e.message.find("Cannot append to /dev/full") != std::string::npos &&
                  e.message.find("No space left") != std::string::npos;
    EXPECT_EQ(errors, 1);
}
