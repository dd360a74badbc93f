/*
 * Tests the assets that a game reads from JSON: singleton configs, one-value data assets, and the
 * curve and gradient values inside them. The asset tests write files into a temporary resources
 * root, then load them through Instance() or Resources::Load, so the file has to be written before
 * the first load. The fixture repoints the root and clears the resource cache on both sides of a
 * test, because both outlive a single test. The curve and gradient tests need no world and no
 * files: they parse a string straight into the value and evaluate it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestWorld.h"
#include "engine/content/Curve.h"
#include "engine/content/Resources.h"
#include "engine/core/Paths.h"
#include "framework/Data/AnimationCurveData.h"
#include "framework/Data/BoolData.h"
#include "framework/Data/ColorData.h"
#include "framework/Data/EaseData.h"
#include "framework/Data/FloatData.h"
#include "framework/Data/GradientData.h"
#include "framework/Data/IntData.h"
#include "framework/Data/StringData.h"
#include "framework/Singletons/ResourceConfig.h"
#include "framework/Singletons/TavoSetting.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The smallest possible config: one field with a default of 1. The tests write 7 or 9, never 1, so
// a value read back cannot be mistaken for the default.
class TuningTable : public Tavo::Utils::ResourceConfig<TuningTable> {
    ENGINE_ASSET(TuningTable)
public:
    int speed = 1;
    static void Reflect(TypeBuilder<TuningTable>& t) { t.Field("speed", &TuningTable::speed); }
};
ENGINE_REGISTER_TYPE(TuningTable)

// A resources root of its own, removed afterwards.
class ConfigAssetTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Process id and test name together keep two test processes, or two tests in one process,
        // from sharing a directory.
        dir = std::filesystem::temp_directory_path() /
              ("fw_assets_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The root changes before the cache is cleared, so whatever is loaded from here on comes
        // from the new directory and not from an earlier test.
        Paths::SetAssetsDir(dir.string());
        Resources::ClearCache();
    }
    void TearDown() override {
        // The reverse of the setup: the base fixture finishes while the files still exist, and the
        // directory is deleted only after the root and the cache have let go of it.
        WorldTest::TearDown();
        Paths::SetAssetsDir("");
        Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }
    // Takes a name relative to the root and without extension, as the loaders do: "Data/Title"
    // creates the folder Data and writes Data/Title.json. An existing file is replaced. The stream
    // is a temporary, so it is flushed and closed by the end of the statement and a load on the
    // next line sees the full text.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / (name + ".json")) << text;
    }
    std::filesystem::path dir;
};

TEST_F(ConfigAssetTest, MissingConfigThrowsItsQualifiedNameAndTheFixedText) {
    // Turns the outcome into a string. A call that does not throw yields "no throw", so it fails
    // the comparison below with a readable message.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no throw");
    };
    // The whole text is compared, spelling and trailing space included. A type inside a namespace
    // is reported with a dot, as in Tavo.TavoSetting.
    EXPECT_EQ(message([] { TuningTable::Instance(); }), "TuningTable ResourceConfig not exsit ");
    EXPECT_EQ(message([] { Tavo::TavoSetting::Instance(); }), "Tavo.TavoSetting ResourceConfig not exsit ");
}

TEST_F(ConfigAssetTest, ConfigIsLoadedOnceByClassNameFromTheRoot) {
    EXPECT_EQ(TuningTable::GetName(), "TuningTable");
    Write("TuningTable", R"({"speed": 7})");
    TuningTable* first = TuningTable::Instance();
    EXPECT_EQ(first->speed, 7);
    // Even with the file changed and the resource cache dropped, the loaded asset stays.
    Write("TuningTable", R"({"speed": 9})");
    Resources::ClearCache();
    // A reload would give speed 9. The same pointer with the old 7 shows that the instance is held
    // apart from the resource cache.
    EXPECT_EQ(TuningTable::Instance(), first);
    EXPECT_EQ(TuningTable::Instance()->speed, 7);
}

TEST_F(ConfigAssetTest, BadConfigNamesTheFieldToFix) {
    Write("TuningTable", R"({"speed": "fast"})");
    try {
        TuningTable::Instance();
        // Reached only when nothing was thrown. The path checked below starts at $, the document
        // root, so "$.speed" is the field speed at the top level.
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath, "$.speed");
        EXPECT_NE(std::string(e.what()).find("expected a number"), std::string::npos) << e.what();
    }
}

TEST_F(ConfigAssetTest, TavoSettingDefaultsAndValues) {
    // An empty object is a valid config: absent fields keep their defaults, here 3 seconds.
    Write("TavoSetting", "{}");
    EXPECT_FLOAT_EQ(Tavo::TavoSetting::Instance()->DebugTextDuration(), 3.0f);
    world.reset();  // a new world forgets the loaded settings
    // Reset and creation are separate steps so that the old world is destroyed before the new one
    // is built. Assigning directly would have both alive for a moment.
    world = std::make_unique<World>();
    Write("TavoSetting", R"({"debugTextDuration": 1.5, "debugText": "Texts/DebugText"})");
    EXPECT_FLOAT_EQ(Tavo::TavoSetting::Instance()->DebugTextDuration(), 1.5f);
    EXPECT_EQ(Tavo::TavoSetting::Instance()->DebugText(), "Texts/DebugText");
}

TEST_F(ConfigAssetTest, OneValueAssetsReadTheirField) {
    // Each file names its concrete class in "$type" and is loaded below as that same class.
    Write("Data/Title", R"({"$type": "StringData", "stringValue": "Siege"})");
    Write("Data/Count", R"({"$type": "IntData", "intValue": -42})");
    Write("Data/Ratio", R"({"$type": "FloatData", "floatValue": 0.25})");
    Write("Data/On", R"({"$type": "BoolData", "boolValue": true})");
    Write("Data/Tint", R"({"$type": "ColorData", "colorValue": "#FF000080"})");
    Write("Data/Ease", R"({"$type": "EaseData", "easeValue": "OutBack"})");
    Write(
        "Data/Ramp",
        R"({"$type": "GradientData", "gradientValue": {"colorKeys": [{"color": "#000000", "time": 0}, {"color": "#FFFFFF", "time": 1}]}})");
    Write("Data/Curve", R"({"$type": "AnimationCurveData", "animationCurveValue": [[0, 0], [1, 2]]})");

    using namespace Tavo::Data;
    EXPECT_EQ(Resources::Load<StringData>("Data/Title")->StringValue(), "Siege");
    EXPECT_EQ(Resources::Load<IntData>("Data/Count")->IntValue(), -42);
    EXPECT_FLOAT_EQ(Resources::Load<FloatData>("Data/Ratio")->FloatValue(), 0.25f);
    EXPECT_TRUE(Resources::Load<BoolData>("Data/On")->BoolValue());
    Color tint = Resources::Load<ColorData>("Data/Tint")->ColorValue();
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, not exactly
    // one half.
    EXPECT_NEAR(tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(Resources::Load<EaseData>("Data/Ease")->EaseValue(), Ease::OutBack);
    auto ramp = Resources::Load<GradientData>("Data/Ramp");
    // Black at 0 to white at 1, so a quarter of the way every colour channel is 0.25.
    EXPECT_NEAR(ramp->GradientValue().Evaluate(0.25f).g, 0.25f, 1e-6);
    auto curve = Resources::Load<AnimationCurveData>("Data/Curve");
    EXPECT_NEAR(curve->AnimationCurveValue().Evaluate(0.5f), 1.0f, 1e-6);
}

// ---------------------------------------------------------------------------- curves
AnimationCurve ReadCurve(const std::string& json) {
    // Parses without touching the disk. Errors from ReadValue pass through to the caller, which
    // the bad-input tests rely on; the file name is only a label for the context.
    AnimationCurve c;
    ReadContext ctx;
    ctx.file = "test";
    ReadValue(Json::parse(json), c, ctx);
    return c;
}
Gradient ReadGradient(const std::string& json) {
    Gradient g;
    ReadContext ctx;
    ctx.file = "test";
    ReadValue(Json::parse(json), g, ctx);
    return g;
}

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
    struct Case {
        const char* json;
        float t, expected;
    };
    // No keys evaluate to 0, and a single key gives its value at any time. The smoothstep row is 3
    // * 0.0625 - 2 * 0.015625 = 0.15625. Times -3 and 4 lie outside the keys and take the nearest
    // end value. In the last rows the keys sort to times 0, 1, 2, so 1.5 is halfway down from 2 to
    // 0.
    const Case cases[] = {
        {R"({"keys":[]})", 0.5f, 0.0f},
        {R"([[2, 5]])", -1.0f, 5.0f},
        // Flat tangents: smoothstep 3s^2 - 2s^3.
        {R"({"keys":[{"time":0,"value":0},{"time":1,"value":1}]})", 0.25f, 0.15625f},
        {R"({"keys":[{"time":0,"value":0},{"time":1,"value":1}]})", -3.0f, 0.0f},
        {R"({"keys":[{"time":0,"value":0},{"time":1,"value":1}]})", 4.0f, 1.0f},
        // Tangents 1 at both ends of a 0..1 ramp make it a straight line.
        {R"({"keys":[{"time":0,"value":0,"outTangent":1},{"time":1,"value":1,"inTangent":1}]})", 0.3f, 0.3f},
        // Out tangent 3 leaving 0: 0.5^3-2*0.5^2+0.5 = 0.125, x3 plus the end's h01 0.5.
        {R"([[0, 0, 0, 3], [1, 1, 0, 0]])", 0.5f, 0.875f},
        // The short form is the polyline through its points, also when given out of order.
        {R"([[2, 0], [0, 0], [1, 2]])", 1.5f, 1.0f},
        {R"([[0, 0], [1, 2], [2, 0]])", 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ReadCurve(c.json).Evaluate(c.t), c.expected, 1e-5);
    }
    // The arguments are start time, start value, end time, end value: a slope of 2, hence 1 at
    // time 0.5.
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1.0f, 1e-6);
    // An infinite tangent makes the segment a step: the value stays 1 until the key at time 1,
    // with no blend and no NaN from the Hermite formula.
    AnimationCurve step({{0, 1, 0, INFINITY}, {1, 3, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
}

TEST(AnimationCurve, BadJsonSaysWhereAndWhat) {
    struct Case {
        const char* json;
        const char* path;
        const char* words;
    };
    // The path leads to the exact element at fault, with array indices. A misspelt field is an
    // error in its own right and not silently ignored. Only a part of each message is compared.
    const Case cases[] = {
        {R"("ramp")", "$", "expected an animation curve"},
        {R"([[0]])", "$[0]", "[time, value]"},
        {R"({"keys":[{"time":0,"valu":1}]})", "$.keys[0].valu", "unknown field"},
        {R"({"keys":[{"time":"0"}]})", "$.keys[0].time", "expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ReadCurve(c.json);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath, c.path);
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

TEST(Gradient, BlendsColourAndAlphaSeparatelyAndClamps) {
    // Colour runs over 0.5 to 1 and alpha over 0 to 0.5, so each sample shows one track blending
    // while the other is clamped.
    Gradient g = ReadGradient(R"({"colorKeys":[{"color":"#FF0000","time":0.5},{"color":"#0000FF","time":1}],
                                   "alphaKeys":[{"alpha":0,"time":0},{"alpha":1,"time":0.5}]})");
    Color before = g.Evaluate(0.0f);  // before the first colour key: its colour
    EXPECT_EQ(before, Color(1, 0, 0, 0));
    // Halfway from red at 0.5 to blue at 1 gives 0.5 of each, while alpha is past its last key and
    // stays 1.
    Color mid = g.Evaluate(0.75f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0.5f, 1e-6);
    EXPECT_EQ(g.Evaluate(9.0f), Color(0, 0, 1, 1));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());

    // Fixed mode does not blend: a time takes the colour of the first key at or after it. So 0.6
    // is already blue, while exactly 0.5 is still red. Without alpha keys the result is opaque.
    Gradient fixed = ReadGradient(
        R"({"mode":"Fixed","colorKeys":[{"color":"#FF0000","time":0.5},{"color":"#0000FF","time":1}]})");
    EXPECT_EQ(fixed.Evaluate(0.6f), Color(0, 0, 1, 1));
    EXPECT_EQ(fixed.Evaluate(0.5f), Color(1, 0, 0, 1));

    // What is written reads back the same.
    Gradient back;
    ReadContext ctx;
    ReadValue(WriteValue(g), back, ctx);
    EXPECT_EQ(back.Evaluate(0.75f), g.Evaluate(0.75f));
    // An unknown key field is refused here too, as with curves.
    EXPECT_THROW(ReadGradient(R"({"colorKeys":[{"colour":"#FFFFFF"}]})"), ContentError);
}

}  // namespace
