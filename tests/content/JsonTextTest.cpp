/*
 * Checks how content JSON is parsed, shortened for display and read into reflected fields when the
 * input is broken or at a limit. Two tables drive the error checks: one sends raw text through
 * ParseJson, the other sends parsed values through ReadValue with a context that carries the file
 * name. Both expect a ContentError that names the file, the JSON path and the reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ContentFixture.h"
#include "engine/content/JsonText.h"

using namespace engine;
using content_test::ExpectContentError;

namespace {

// Has one member for each kind of number under test. Range belongs to the Field named just before
// it, so only mass is limited to 0..1000.
struct RangedFields {
    int count = 0;
    uint8_t small = 0;
    float speed = 1;
    double big = 0;
    Vector3 position{0};
    float mass = 1;
    content_test::SoldierKind kind{};
    static void Reflect(TypeBuilder<RangedFields>& t) {
        t.Field("count", &RangedFields::count)
            .Field("small", &RangedFields::small)
            .Field("speed", &RangedFields::speed)
            .Field("big", &RangedFields::big)
            .Field("position", &RangedFields::position)
            .Field("mass", &RangedFields::mass)
            .Range(0, 1000)
            .Field("kind", &RangedFields::kind);
    }
};

}  // namespace

// 1e400 is valid JSON text but lies above the largest double, about 1.8e308. Indexes in paths
// count from zero, so $.a.b[1] is the second element.
TEST(JsonText, EveryLibraryFailureIsAContentErrorNamingFileAndPath) {
    const struct {
        const char* name;
        std::string text;
        const char* path;
        const char* message;
    } cases[] = {
        {"syntax", R"({"a": [1, 2,)", "", "malformed JSON: parse error at line 1"},
        {"number beyond double", R"({"a": {"b": [1, 1e400]}})", "$.a.b[1]", "number overflow"},
        {"negative beyond double", R"([-1e400])", "$[0]", "number overflow"},
        {"nested too deep", std::string(100000, '['), "", "nested deeper than 64"},
        {"deep inside a key", R"({"k": )" + std::string(70, '['), "$.k", "nested deeper than 64"},
        {"bad UTF-8", "[\"\xff\"]", "", "malformed JSON"},
        {"a long unterminated string", "[\"" + std::string(100000, 'a'), "", "malformed JSON: parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = ExpectContentError([&] { ParseJson(c.text, "Levels/L.json"); });
        EXPECT_EQ(e.file, "Levels/L.json");
        // Compares only the start of the path: an empty expectation accepts any path, and "$.k"
        // also accepts one that goes on into the nested arrays.
        EXPECT_EQ(e.jsonPath.substr(0, std::string(c.path).size()), c.path);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // Some inputs hold 100000 characters, so this bound shows that the message does not carry
        // the whole text.
        EXPECT_LT(std::string(e.what()).size(), 600u);
    }
    // The deepest nesting allowed still parses.
    EXPECT_NO_THROW(ParseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), "f"));
}

// In the last check the limit of 60 falls between the two bytes of one character, so the cut moves
// back to 59 before the dots are added.
TEST(JsonText, ExcerptCutsLongValues) {
    const std::string id(10 * 1024 * 1024, 'x');
    const std::string shown = Excerpt(Json(id));
    EXPECT_LE(shown.size(), 63u);
    EXPECT_EQ(shown.substr(0, 4), "\"xxx");
    EXPECT_EQ(Excerpt(Json::array({1, 2})), "[1,2]");
    // Never splits a multi-byte character.
    EXPECT_EQ(Excerpt(std::string(59, 'a') + "\xc3\xa9", 60), std::string(59, 'a') + "...");
}

// 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, so it has to be refused before
// narrowing. A float ends near 3.4e38, which puts 1e38 inside and 1e39 outside.
TEST(JsonText, ReflectedNumbersAreCheckedAgainstTheirTypeAndDeclaredRange) {
    const struct {
        const char* json;
        const char* path;
        const char* message;
    } cases[] = {
        {R"({"count": 4294967297})", "$.count", "expected an integer in -2147483648..2147483647"},
        {R"({"count": -2147483649})", "$.count", "expected an integer in"},
        {R"({"small": 256})", "$.small", "expected an integer in 0..255"},
        {R"({"small": -1})", "$.small", "expected an integer in 0..255"},
        {R"({"speed": 1e38})", "", ""},
        {R"({"speed": 1e39})", "$.speed", "within the range of a float"},
        {R"({"big": 1e308})", "", ""},
        {R"({"position": [0, 1e308, 0]})", "$.position", "within float range"},
        {R"({"position": {"x": -1e39}})", "$.position", "within float range"},
        {R"({"mass": -1})", "$.mass", "expected a value in 0..1000, got -1"},
        {R"({"mass": 1000})", "", ""},
        {R"({"kind": 4294967296})", "$.kind", "expected an integer in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ReadContext ctx;
        ctx.file = "Prefabs/P.json";
        RangedFields r;
        // An empty message marks input that must be accepted.
        if (!*c.message) {
            EXPECT_NO_THROW(ReadValue(Json::parse(c.json), r, ctx));
            continue;
        }
        auto e = ExpectContentError([&] { ReadValue(Json::parse(c.json), r, ctx); });
        EXPECT_EQ(e.file, "Prefabs/P.json");
        EXPECT_EQ(e.jsonPath, c.path);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}
