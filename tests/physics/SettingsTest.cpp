// The physics settings file and the reflected component fields.
#include "PhysicsFixture.h"

#include <filesystem>

#include "engine/content/Reflection.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Paths.h"

using namespace engine;
using namespace testing_support;

namespace {

class SettingsTest : public PhysicsTest {};

// Each row is one broken text, with the place and the wording the error must give.
TEST_F(SettingsTest, MalformedSettingsSayWhereAndWhatToFix) {
    struct Case {
        const char* text;
        // Points at the offending element, not just its key: in [[3, 32]] the second number of the
        // first pair is wrong, hence $.ignore[0][1]. Of two layers with the same name, the later
        // one is reported.
        const char* path;
        // Only a fragment of the message, searched for with find, so the wording around it may
        // change.
        const char* message;
    } cases[] = {
        {"{\"layers\": {", "$", "malformed JSON"},
        {"[1, 2]", "$", "expected an object"},
        {"{\"layer\": {}}", "$.layer", "unknown key; expected one of: layers, ignore, gravity, fixedTimestep"},
        {"{\"layers\": {\"40\": \"Far\"}}", "$.layers.40", "must be a number 0..31"},
        {"{\"layers\": {\"6\": \"\"}}", "$.layers.6", "non-empty layer name"},
        {"{\"layers\": {\"6\": \"A\", \"7\": \"A\"}}", "$.layers.7", "\"A\" is already layer 6"},
        {"{\"ignore\": [[\"Nope\", \"Default\"]]}", "$.ignore[0][0]", "unknown layer name \"Nope\""},
        {"{\"ignore\": [[3, 32]]}", "$.ignore[0][1]", "outside 0..31"},
        {"{\"ignore\": [[\"Default\"]]}", "$.ignore[0]", "expected a pair of layers"},
        {"{\"gravity\": [0, 1]}", "$.gravity", "3 numbers"},
        {"{\"fixedTimestep\": 0}", "$.fixedTimestep", "seconds > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            PhysicsSettings::Parse(c.text, "PhysicsSettings.json");
            // Reached only if Parse returns, so a text that is wrongly accepted fails here instead
            // of passing silently.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "PhysicsSettings.json");
            // An error about the whole document may carry an empty path or "$"; both count as the
            // root.
            EXPECT_EQ(e.jsonPath.empty() ? std::string("$") : e.jsonPath, c.path);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsTest, SettingsNameLayersFillTheMatrixAndSetGravityAndStep) {
    // Ignore pairs may mix names and numbers. Lava and Boat come from the same text, Default is
    // known without being listed, and 22 has no name at all.
    PhysicsSettings s = PhysicsSettings::Parse(
        R"({"layers": {"20": "Lava", "21": "Boat"}, "ignore": [["Lava", "Boat"], ["Default", 22]],
            "gravity": [0, -3, 0], "fixedTimestep": 0.04})",
        "test");
    physics().ApplySettings(s);
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), 20);
    EXPECT_EQ(LayerMask::LayerToName(21), "Boat");
    // The pair was written as Lava (20), Boat (21) and is asked for the other way round: ignoring
    // a pair holds in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 20));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 22));
    // Default and Lava each appear in a pair, but not together, so they still collide.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 20));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -3, 0));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.04f);
    // Applying again replaces the matrix rather than adding to it.
    physics().ApplySettings(PhysicsSettings{});
    // A default PhysicsSettings has no ignore pairs, so the pair set above must be gone.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(21, 20));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

TEST_F(SettingsTest, WithoutASettingsFileTheDefaultsApply) {
    // The assets directory is global state. It is put back right after Load, ahead of the checks,
    // so that later tests find their own assets.
    std::string saved = Paths::AssetsDir();
    auto dir = std::filesystem::temp_directory_path() / "sinkhole-physics-no-settings";
    // Succeeds when the directory is already there from an earlier run. Nothing is written into
    // it, so Load finds no settings file.
    std::filesystem::create_directories(dir);
    Paths::SetAssetsDir(dir.string());
    PhysicsSettings s = PhysicsSettings::Load();
    Paths::SetAssetsDir(saved);
    EXPECT_TRUE(s.layerNames.empty());
    EXPECT_TRUE(s.ignore.empty());
    EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
    EXPECT_FLOAT_EQ(s.fixedTimestep, 0.02f);
}

TEST_F(SettingsTest, ABodyValueOutOfRangeNamesTheFileAndField) {
    const struct {
        const char* json;
        const char* path;
        const char* says;
    } cases[] = {
        {R"({"mass": -1})", "$.mass", "expected a value in 1e-07..1e+09, got -1"},
        {R"({"mass": 1e30})", "$.mass", "expected a value in"},
        {R"({"drag": -1})", "$.drag", "Rigidbody drag must be a finite value"},
    };
    // The same route as loading content: the registry makes the component by type name and
    // ReadFields fills it from JSON. A fresh object per row keeps a rejected value from affecting
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const TypeInfo& info = TypeRegistry::Get("Rigidbody");
        Component* comp = Create("Body")->AddComponent(info.createComponent());
        ReadContext ctx;
        // The context carries the file name, which the field reader puts into the error next to
        // the path.
        ctx.file = "Armies/Ninja.json";
        try {
            info.ReadFields(info.fromObject(comp), Json::parse(c.json), ctx);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "Armies/Ninja.json");
            EXPECT_EQ(e.jsonPath, c.path);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsTest, ComponentsAreReflectedUnderTheirFieldNames) {
    struct Case {
        const char* type;
        // The numbers are exact in binary, such as 0.25 and 1.75, so the comparison after the
        // round trip can be plain equality.
        const char* json;
    } cases[] = {
        {"Rigidbody", R"({"mass": 3, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
                          "constraints": "FreezeRotation"})"},
        {"SphereCollider", R"({"isTrigger": true, "center": [0, 1, 0], "radius": 2})"},
        {"BoxCollider", R"({"isTrigger": false, "center": [1, 0, 0], "size": [1, 2, 3]})"},
        {"CapsuleCollider", R"({"center": [0, 1, 0], "radius": 0.25, "height": 1.75, "direction": 2})"},
        {"MeshCollider", R"({"isTrigger": false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Find gives a pointer that can be checked, so an unregistered type stops the test with
        // its name in the trace.
        const TypeInfo* info = TypeRegistry::Find(c.type);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->createComponent);
        // Each object is named after its component type, which lets the lookup after the loop find
        // the Rigidbody.
        GameObject* go = Create(c.type);
        Component* comp = go->AddComponent(info->createComponent());
        ReadContext ctx;
        ctx.file = "test";
        Json in = Json::parse(c.json);
        info->ReadFields(info->fromObject(comp), in, ctx);
        Json out = info->WriteFields(info->fromObject(comp));
        // Walks the keys of the input only, so fields the component writes beyond those given are
        // not compared.
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (it->is_string()) continue;  // enum names come back as numbers
            // Looking a key up with at() throws when it is absent, so a field that is read but not
            // written back fails too.
            EXPECT_EQ(out.at(it.key()), *it) << it.key();
        }
    }
    auto* rb = world->Find("Rigidbody")->GetComponent<Rigidbody>();
    // The loop skipped the constraints string, so its value is checked on the component itself.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(rb->isKinematic());
}

}  // namespace
