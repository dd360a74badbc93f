/*
 * Checks that sprite JSON turns into triangles that stay in the unit box, cover the intended area,
 * and fail with a precise error when malformed. Shipped sprites go through Sprite::Load by name,
 * while the shape and error cases feed inline JSON to Sprite::FromJson. Area sums from
 * uigeom::Area stand in for comparing individual triangles, so the tests do not depend on how a
 * shape is split.
 */
#include <filesystem>

#include "TestWorld.h"
#include "engine/content/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIGeometry.h"

using namespace engine;

namespace {

TEST(SpriteTest, EveryShippedSpriteLoadsInsideItsBox) {
    const std::vector<std::string> required = {
        "white", "rounded", "circle", "coin",  "gem",   "heart", "star",   "arrow",  "hand", "lock",
        "play",  "gear",    "bolt",   "clock", "skull", "sword", "shield", "magnet", "ad",   "energy"};
    for (auto& name : required) EXPECT_NE(Sprite::Find(name), nullptr) << name;
    auto files = Resources::List("Sprites");
    // Extra sprites are allowed; the loop below checks whatever is listed, not just the required
    // names.
    EXPECT_GE(files.size(), required.size());
    for (auto& path : files) {
        // Drops the folder, so "Sprites/coin" becomes "coin". Without a slash, npos + 1 wraps to 0
        // and the whole string is kept.
        std::string name = path.substr(path.find('/') + 1);
        SpritePtr s = Sprite::Load(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->triangles.empty()) << name;
        EXPECT_GT(uigeom::Area(s->triangles), 0.05f) << name;
        for (auto& v : s->triangles) {
            EXPECT_GE(v.p.x, -1e-3f) << name;
            EXPECT_LE(v.p.x, 1 + 1e-3f) << name;
            EXPECT_GE(v.p.y, -1e-3f) << name;
            EXPECT_LE(v.p.y, 1 + 1e-3f) << name;
        }
    }
    EXPECT_TRUE(Sprite::Load("rounded")->hasBorder());
}

TEST(SpriteTest, TessellationCoversTheShapes) {
    struct Case {
        const char* json;
        float area;
    };
    const float pi = Mathf::PI;
    // Expected areas come from plain geometry. The concave polygon loses a notch of base 1 and
    // height 0.7, which is 0.35, and a rounded square with radius 0.5 is a full circle.
    const Case cases[] = {
        {R"({"type": "rect", "rect": [0.25, 0.25, 0.5, 0.5]})", 0.25f},
        {R"({"type": "circle", "radius": 0.5, "segments": 256})", pi * 0.25f},
        {R"({"type": "circle", "radius": 0.5, "inner": 0.25, "segments": 256})", pi * (0.25f - 0.0625f)},
        {R"({"type": "circle", "radius": 0.5, "from": 0, "to": 90, "segments": 256})", pi * 0.25f / 4},
        {R"({"type": "polygon", "points": [[0,0],[1,0],[1,1],[0.5,0.3],[0,1]]})", 1 - 0.35f},  // concave
        {R"({"type": "recthole", "rect": [0, 0, 1, 1], "radius": 0.25, "segments": 256})", 1 - pi * 0.0625f},
        {R"({"type": "roundrect", "rect": [0, 0, 1, 1], "radius": 0.5, "segments": 256})", pi * 0.25f},
    };
    for (const Case& c : cases) {
        Json j = Json::parse(std::string(R"({"shapes": [)") + c.json + "]}");
        auto s = Sprite::FromJson(j, "t", "<test>");
        // The tolerance leaves room for curves cut into straight segments; at 256 segments that
        // loss is far below 0.004.
        EXPECT_NEAR(uigeom::Area(s->triangles), c.area, 0.004f) << c.json;
    }
}

TEST(SpriteTest, MalformedSpritesSayWhatToFix) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // Each case breaks one rule. For instance, borders of 6 and 6 need 12 units where the size
    // gives 10, and a two-point polygon encloses nothing.
    const Case cases[] = {
        {R"({"size": [10, 10]})", "$", "needs a \"shapes\" array"},
        {R"({"shapes": [{"type": "blob"}]})", "$.shapes[0]", "unknown shape type \"blob\""},
        {R"({"shapes": [{"rect": [0, 0, 1, 1]}]})", "$.shapes[0]", "needs a \"type\""},
        {R"({"shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})", "$.shapes[0]", "no area"},
        {R"({"shapes": [{"type": "rect", "color": "blue"}]})", "$.shapes[0].color", ""},
        {R"({"size": [10, 10], "border": [6, 0, 6, 0], "shapes": []})", "$.border", "fit inside the size"},
        {R"({"shapes": [{"type": "polyline", "points": [[0, 0], [1, 1]], "width": 0}]})", "$.shapes[0]",
         "\"width\""},
    };
    for (const Case& c : cases) {
        try {
            Sprite::FromJson(Json::parse(c.json), "bad", "assets/Sprites/bad.json");
            // Reached only if FromJson accepted the bad input; without it such a case would pass
            // silently.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "assets/Sprites/bad.json");
            // An empty path means the document root, written "$" in the table.
            EXPECT_EQ(e.jsonPath.empty() ? "$" : e.jsonPath, c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Sprite::Load("no_such_sprite"), ContentError);
    // A missing sprite is an exception from Load but a null pointer from Find.
    EXPECT_EQ(Sprite::Find("no_such_sprite"), nullptr);
}

}  // namespace
