// Meshes, primitives, materials, property blocks and their JSON forms.
#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/content/Resources.h"
#include "engine/core/Paths.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/StaticBatch.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// One row of the shape table. A zero `outward` selects the test against `inside`, which suits
// closed solids. A flat shape has to give its normal instead: its triangle centroids lie in its
// own plane, so the dot product with the face normal would be 0 and the check would fail.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;     // documented bounds
    Vector3 outward;  // (0,0,0): faces point away from `inside`; else every face's normal
    Vector3 inside{0, 0, 0};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrimitiveCase. Without it a failing case prints as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << EnumName(c.type); }

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {};

// Every primitive is closed under the documented size, its normals are unit length and
// agree with the faces, and every face points outward, so back-face culling keeps it.
TEST_P(PrimitiveShapes, SizeNormalsAndOutwardWinding) {
    const auto& c = GetParam();
    auto mesh = Primitives::Get(c.type);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, EnumName(c.type));
    // The triangle loop below would pass on an empty mesh without checking anything. The next
    // assertion guards the loop too, since normals are read there with vertex indices.
    ASSERT_GT(mesh->triangles().size(), 0u);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mesh->bounds().size()[i], c.size[i], 1e-3f) << "axis " << i;
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0, 1e-3f);

    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& t = mesh->triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
        // The order of the corners sets the sign: a, b, d counts as front-facing when this cross
        // product points outward. Swapping two indices in a mesh flips it and fails the check
        // below.
        Vector3 face = glm::cross(b - a, d - a);
        // This has to come before normalize, which would divide by zero on a triangle without area
        // and turn the later comparisons into NaN failures that are harder to read.
        ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << i / 3;
        face = glm::normalize(face);
        Vector3 centroid = (a + b + d) / 3.0f;
        Vector3 out = c.outward == Vector3(0) ? centroid - c.inside : c.outward;
        EXPECT_GT(glm::dot(face, out), 0) << "triangle " << i / 3 << " faces inward";
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(glm::length(n[t[i + k]]), 1, 1e-4f);
            // A vertex normal has to lie within 90 degrees of the face and need not equal it,
            // because smooth shapes such as the sphere tilt their normals away from the flat
            // triangle.
            EXPECT_GT(glm::dot(n[t[i + k]], face), 0) << "normal disagrees with triangle " << i / 3;
        }
    }
}

// The wedge can't use the origin as its inner point: a slope from corner to corner of a unit box
// runs through the origin, so the dot product there would be 0. The point (0, -1/6, 1/6) is the
// centroid of the triangular cross-section and lies strictly inside. The three flat shapes give a
// fixed normal instead, and the quad faces -z.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {1, 1, 1}, {}},
                                           PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}, {}},
                                           PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}, {}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}, {}},
                                           PrimitiveCase{PrimitiveType::Cone, {1, 1, 1}, {}},
                                           PrimitiveCase{PrimitiveType::Wedge, {1, 1, 1}, {}, {0, -1 / 6.0f, 1 / 6.0f}},
                                           PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}, {0, 1, 0}},
                                           PrimitiveCase{PrimitiveType::Disc, {1, 0, 1}, {0, 1, 0}},
                                           PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}, {0, 0, -1}}),
                         [](const auto& info) { return EnumName(info.param.type); });

TEST(Mesh, RunTimeMeshKeepsBoundsNormalsAndVersionsInStep) {
    Mesh m;
    m.name = "Ground";
    uint64_t v0 = m.version();
    // A 2x2 quad on XZ, wound to face up.
    m.SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
    // For the first triangle the edges are (0, 0, 2) and (2, 0, 2), and their cross product is (0,
    // 4, 0), so the face points up. The normals expected below follow from this order.
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    // Drawn before it has normals: computed ones, and the mesh itself is left as it was.
    std::vector<Vector3> scratch;
    // Taken after the vertices and triangles are set, so any later difference could come only from
    // DrawNormals. Asking for normals to draw with must not count as a change to the mesh.
    const uint64_t before = m.version();
    const auto& drawn = m.DrawNormals(scratch);
    ASSERT_EQ(drawn.size(), 4u);
    for (auto& n : drawn) EXPECT_NEAR(glm::distance(n, Vector3(0, 1, 0)), 0, 1e-5f);
    EXPECT_TRUE(m.normals().empty());
    EXPECT_EQ(m.version(), before);
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v0);
    // Compares addresses, not contents: once the mesh has normals of its own, DrawNormals hands
    // back that very list and leaves the scratch buffer out of it.
    EXPECT_EQ(&m.DrawNormals(scratch), &m.normals());
    for (auto& n : m.normals()) EXPECT_NEAR(glm::distance(n, Vector3(0, 1, 0)), 0, 1e-5f);
    EXPECT_EQ(m.bounds().min(), Vector3(-1, 0, -1));
    EXPECT_EQ(m.bounds().max(), Vector3(1, 0, 1));

    Mesh copy(m);
    // A copy carries the same geometry but takes a new id, so the two meshes can be told apart
    // even while their contents are equal.
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.triangles(), m.triangles());

    try {
        // Four vertices allow the indices 0 to 3, so 4 is the first one out of range. The message
        // has to carry both the mesh name and the offending index.
        m.SetTriangles({0, 1, 4});
        FAIL() << "an index past the vertices must be refused";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("Ground"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("index 4"), std::string::npos);
    }
    // Both indices are in range here, so the count alone is at fault: two is not a multiple of
    // three. That is a different exception type from a bad index.
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    // Six is the count from the first SetTriangles call. Both refused calls have to check their
    // input before they store any of it.
    EXPECT_EQ(m.triangles().size(), 6u) << "a refused change leaves the mesh as it was";
}

// ---------------------------------------------------------------------------- materials
class MaterialTest : public WorldTest {};

TEST_F(MaterialTest, AuthoredMaterialsLoadWithTheirShaderAndProperties) {
    auto gradient = Resources::Load<Material>("Materials/Gradient");
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->shader, MaterialShader::Gradient);
    EXPECT_TRUE(gradient->HasProperty("_TopColor"));
    EXPECT_NE(gradient->GetColor("_TopColor"), gradient->GetColor("_BottomColor"));

    auto ground = Resources::Load<Material>("Materials/Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->shader, MaterialShader::Lit);
    EXPECT_FALSE(ground->HasProperty("_TopColor")) << "a lit material has no gradient";
    // HasProperty tells whether the shader knows the name, while the getters below also answer for
    // a property that was not set, with that property's neutral value: 1 for `_Flash` and 0 for
    // `_GrayScale`.
    EXPECT_TRUE(ground->HasProperty("_HitIntensity"));
    EXPECT_EQ(ground->GetColor("_BaseColor"), ground->color) << "_BaseColor is the main colour";
    EXPECT_EQ(ground->GetFloat("_Flash"), 1.0f) << "an unset flash is the plain look";
    EXPECT_EQ(ground->GetFloat("_GrayScale"), 0.0f);

    for (auto* name : {"Materials/Default", "Materials/Unlit"}) EXPECT_TRUE(Resources::Load<Material>(name)) << name;
    auto white = Resources::Load<Texture2D>("Textures/White");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->GetPixel(0, 0), Color::White());
}

TEST_F(MaterialTest, PrefabFieldsReadMeshAndMaterialReferences) {
    auto* go = Create("Box");
    auto* filter = go->AddComponent<MeshFilter>();
    auto* renderer = go->AddComponent<MeshRenderer>();
    // The context carries the file name into the error text, which is how the refusal further down
    // can name Prefabs/Box.json although the JSON here comes from a string.
    ReadContext ctx;
    ctx.file = "Prefabs/Box.json";
    // Content may say "Box" for the cube. The comparison below is between pointers, so
    // Primitives::Get has to return one shared mesh per type and the reader has to go through it.
    TypeRegistry::Get("MeshFilter").ReadFields(filter, Json::parse(R"({"mesh": "Box"})"), ctx);
    TypeRegistry::Get("MeshRenderer")
        .ReadFields(renderer, Json::parse(R"({"material": "@Materials/Ground", "castShadows": true})"), ctx);
    EXPECT_EQ(filter->sharedMesh(), Primitives::Get(PrimitiveType::Cube));
    // Also a pointer comparison: loading the same path twice yields the same material object, so
    // renderers that name one material in content really share it.
    EXPECT_EQ(renderer->sharedMaterial(), Resources::Load<Material>("Materials/Ground"));
    EXPECT_TRUE(renderer->castShadows);

    try {
        TypeRegistry::Get("MeshFilter").ReadFields(filter, Json::parse(R"({"mesh": "Teapot"})"), ctx);
        FAIL() << "an unknown primitive must be refused";
    } catch (const ContentError& e) {
        // A content error has to be enough to repair the file: it names the file, the JSON path of
        // the field, the rejected value and the accepted names.
        std::string what = e.what();
        EXPECT_NE(what.find("Prefabs/Box.json"), std::string::npos) << what;
        EXPECT_NE(what.find("$.mesh"), std::string::npos) << what;
        EXPECT_NE(what.find("Teapot"), std::string::npos) << what;
        EXPECT_NE(what.find("Capsule"), std::string::npos) << "lists the names to use: " << what;
    }
}

TEST_F(MaterialTest, MaterialFilesFromContent) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    fs::path dir = fs::temp_directory_path() / ("gfx_assets_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Materials");
    // Cleanup sits in a destructor because a failed ASSERT returns from the test early. The cache
    // is cleared as well as the path, or later tests could be handed materials that were loaded
    // from the temporary directory.
    struct Restore {
        fs::path dir;
        ~Restore() {
            Paths::SetAssetsDir("");
            Resources::ClearCache();
            fs::remove_all(dir);
        }
    } restore{dir};
    // Each row is a broken material together with a piece of text its error has to contain: the
    // accepted names, the JSON path, the expected type or the missing reference.
    struct Case {
        const char* name;
        const char* json;
        const char* expect;
    } cases[] = {
        {"BadShader", R"({"$type":"Material","shader":"Toon"})", "expected one of: Lit, Unlit, Gradient"},
        {"BadColor", R"({"$type":"Material","colors":{"_TopColor":"red"}})", "$.colors._TopColor"},
        {"BadFloat", R"({"$type":"Material","floats":{"_Flash":"on"}})", "expected a number"},
        {"BadTexture", R"({"$type":"Material","textures":{"_BaseMap":"@Textures/Nope"}})", "Textures/Nope"},
    };
    // Aliases written in content land in their one slot.
    std::ofstream(dir / "Materials" / "Aliases.json")
        << R"({"$type":"Material","colors":{"_BaseColor":"#FF0000"},"textures":{"_MainTex":"@Textures/White"}})";
    // The temporary directory replaces the whole content root, so the texture that Aliases.json
    // refers to has to exist here too.
    std::filesystem::create_directories(dir / "Textures");
    std::ofstream(dir / "Textures" / "White.json") << R"({"$type":"Texture2D","color":"#FFFFFF"})";
    // Each stream is a temporary that closes at the end of its statement, so the files are fully
    // written before anything is loaded.
    for (auto& c : cases) std::ofstream(dir / "Materials" / (std::string(c.name) + ".json")) << c.json;
    Paths::SetAssetsDir(dir.string());
    // Clearing after the switch makes the following loads read from the new directory, not from
    // entries cached under the same path by an earlier load.
    Resources::ClearCache();
    for (auto& c : cases) {
        try {
            Resources::Load<Material>(std::string("Materials/") + c.name);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(std::string(c.name) + ".json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << c.name << ": " << what;
        }
    }
    auto aliases = Resources::Load<Material>("Materials/Aliases");
    ASSERT_TRUE(aliases);
    EXPECT_EQ(aliases->color, Color::Red());
    EXPECT_TRUE(aliases->mainTexture());
}

// Many units share one material; per-unit looks go through a renderer's own copy or its
// property block and never leak into the shared material or the other renderers.
TEST_F(MaterialTest, SharedMaterialInstancesAndPropertyBlocksStayApart) {
    auto shared = std::make_shared<Material>(MaterialShader::Lit, Color(0.2f, 0.4f, 0.8f));
    auto* a = Create("A")->AddComponent<MeshRenderer>();
    auto* b = Create("B")->AddComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    MaterialPropertyBlock block;
    // The block is written under one name and read back under another below: the texture goes in
    // as `_MainTex` and comes out as `_BaseMap`, so both names have to resolve to the same slot in
    // the block as well as in the material.
    block.SetFloat("_HitIntensity", 1);
    block.SetTexture("_MainTex", Texture2D::White());
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->drawnMaterial().EffectiveFloat("_HitIntensity", a->propertyBlock()), 1.0f);
    EXPECT_EQ(a->drawnMaterial().EffectiveTexture("_BaseMap", a->propertyBlock()), Texture2D::White())
        << "_MainTex and _BaseMap are one slot";
    EXPECT_EQ(b->drawnMaterial().EffectiveFloat("_HitIntensity", b->propertyBlock()), 0.0f);
    EXPECT_EQ(shared->GetFloat("_HitIntensity"), 0.0f);

    // The first call to material() gives this renderer its own copy and makes it the renderer's
    // current material, which is why sharedMaterial() on A no longer equals `shared` afterwards.
    // Code that only wants to read should not call it, since the call ends the sharing.
    Material* own = a->material();
    own->SetColor("_Color", Color::Red());
    own->SetFloat("_GrayScale", 1);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, Color(0.2f, 0.4f, 0.8f));
    EXPECT_EQ(shared->GetFloat("_GrayScale"), 0.0f);
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Handing a renderer a shared material again drops its copy.
    a->setSharedMaterial(shared);
    EXPECT_EQ(&a->drawnMaterial(), shared.get());
    // Setting an empty block counts as having none, so this is the way to clear earlier overrides.
    a->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(a->HasPropertyBlock());
}

}  // namespace

// The drawer passes over a root out of view without its renderers, so every enabled renderer
// must be in the group of its root, through enabling, parenting and destruction.
TEST_F(MaterialTest, RenderGroupsHoldEachEnabledRendererUnderItsRoot) {
    auto& g = world->System<GraphicsSystem>();
    // The search goes on after a match so that a renderer listed twice is caught. The result
    // points into the system's group list, so it is looked up afresh after each change and not
    // kept.
    auto groupOf = [&](MeshRenderer* r) -> const GraphicsSystem::RenderGroup* {
        const GraphicsSystem::RenderGroup* found = nullptr;
        for (const auto& group : g.renderGroups())
            for (MeshRenderer* m : group.renderers)
                if (m == r) {
                    EXPECT_EQ(found, nullptr) << "in two groups";
                    found = &group;
                }
        return found;
    };
    auto renderer = [&](const char* name, Transform* parent) {
        GameObject* go = Create(name, parent);
        go->AddComponent<MeshFilter>()->setSharedMesh(Primitives::Get(PrimitiveType::Cube));
        return go->AddComponent<MeshRenderer>();
    };
    GameObject* unitA = Create("UnitA");
    GameObject* unitB = Create("UnitB");
    MeshRenderer* body = renderer("Body", unitA->transform());
    // The arm hangs below the body, two levels under UnitA. It still belongs to UnitA's group,
    // because groups go by the topmost transform and not by the direct parent.
    MeshRenderer* arm = renderer("Arm", body->transform());
    MeshRenderer* head = renderer("Head", unitA->transform());
    MeshRenderer* other = renderer("Other", unitB->transform());
    ASSERT_TRUE(groupOf(body) && groupOf(other));
    EXPECT_EQ(groupOf(body)->root, unitA->transform());
    EXPECT_EQ(groupOf(arm), groupOf(body));
    EXPECT_EQ(groupOf(head), groupOf(body));
    EXPECT_EQ(groupOf(other)->root, unitB->transform());

    // Removal from the middle keeps the rest findable; a disabled one is in no group.
    body->gameObject()->SetActive(false);  // takes the arm with it
    EXPECT_EQ(groupOf(body), nullptr);
    EXPECT_EQ(groupOf(arm), nullptr);
    EXPECT_EQ(groupOf(head)->renderers.size(), 1u);
    body->gameObject()->SetActive(true);
    EXPECT_EQ(groupOf(arm)->root, unitA->transform());

    // A new parent moves it once the drawer asks.
    head->transform()->SetParent(unitB->transform());
    // SetParent is followed by an explicit Regroup, and the new group is checked only after that
    // call.
    g.Regroup(head);
    EXPECT_EQ(groupOf(head)->root, unitB->transform());
    EXPECT_EQ(groupOf(other)->renderers.size(), 2u);

    // A root emptied and destroyed leaves a free slot that a new root takes.
    world->DestroyImmediate(unitA);
    // The renderer was destroyed with UnitA, so `body` dangles here. groupOf only compares the
    // address and must not be changed to read through it.
    EXPECT_EQ(groupOf(body), nullptr);
    size_t live = 0;
    // A freed slot stays in the list with a null root, so code that walks the groups has to expect
    // that, and the list's size is not the number of live roots.
    for (const auto& group : g.renderGroups()) live += group.root ? 1 : 0;
    EXPECT_EQ(live, 1u);
    const size_t slots = g.renderGroups().size();
    MeshRenderer* fresh = renderer("Fresh", nullptr);
    EXPECT_EQ(groupOf(fresh)->root, fresh->transform());
    // An unchanged slot count shows that Fresh took over the slot UnitA left, so creating and
    // destroying roots does not keep growing the list.
    EXPECT_EQ(g.renderGroups().size(), slots);
    EXPECT_EQ(g.meshRenderers.size(), 3u);  // head, other, fresh
}

// A map's scenery merged once: the merged meshes show each renderer where it stood, in its
// colour and facing out, by region, and the renderers they replace still give blobs.
TEST_F(MaterialTest, StaticBatchMergesPlainRenderersByRegionAndKeepsTheRest) {
    auto& g = world->System<GraphicsSystem>();
    GameObject* map = Create("Map");
    // The offset makes map space and world space differ by 5 in x, so a merge that mixed up the
    // two would fail the position checks below.
    map->transform()->setLocalPosition(Vector3(5, 0, 0));
    auto lit = std::make_shared<Material>(MaterialShader::Lit, Color(1, 0.5f, 0.25f, 1));
    auto glass = std::make_shared<Material>(MaterialShader::Lit);
    glass->transparent = true;
    auto fade = std::make_shared<Material>(MaterialShader::Gradient);
    fade->SetColor("_TopColor", Color(0, 0, 1, 1));
    fade->SetColor("_BottomColor", Color(1, 0, 0, 1));
    auto renderer = [&](const char* name, Vector3 at, Vector3 scale, std::shared_ptr<Material> m) {
        GameObject* go = Create(name, map->transform());
        go->transform()->setLocalPosition(at);
        go->transform()->setLocalScale(scale);
        go->AddComponent<MeshFilter>()->setSharedMesh(Primitives::Get(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    };
    MeshRenderer* rock = renderer("Rock", {0, 0, 0}, {1, 1, 1}, lit);
    // A negative scale on one axis turns the triangle winding around. The merge has to reverse the
    // index order for this box, or its faces would point inward.
    renderer("Mirrored", {2, 0, 0}, {-1, 1, 1}, lit);
    renderer("Far", {100, 0, 0}, {1, 1, 1}, lit);
    renderer("Post", {0, 3, 0}, {1, 2, 1}, fade);
    MeshRenderer* window = renderer("Window", {1, 0, 0}, {1, 1, 1}, glass);
    MeshRenderer* flashing = renderer("Flashing", {1, 0, 1}, {1, 1, 1}, lit);
    // A property block belongs to one renderer and can't survive in a shared mesh, so Flashing has
    // to stay out of the merge although its material is the same as the rock's.
    flashing->EditPropertyBlock().SetFloat("_Flash", 2);
    rock->castShadows = true;

    // Headless nothing is merged.
    EXPECT_EQ(StaticBatch::Merge(*map), 0);
    EXPECT_EQ(map->transform()->childCount(), 6);

    // Setting this hook is what lets Merge do its work in a test without a renderer. It returns
    // the mesh unchanged, so the checks below see exactly the merged geometry.
    g.batchMesh = [](const std::shared_ptr<Mesh>& m, float) { return m; };
    EXPECT_EQ(StaticBatch::Merge(*Create("Empty")), 0);
    // Four are merged: Rock, Mirrored, Far and Post. Window is left out for its transparent
    // material and Flashing for its property block.
    ASSERT_EQ(StaticBatch::Merge(*map), 4);

    std::vector<MeshRenderer*> merged;
    for (const auto& group : g.renderGroups())
        for (MeshRenderer* r : group.renderers) {
            EXPECT_NE(r, rock);
            if (r->drawnMesh()->name == "StaticBatch") merged.push_back(r);
        }
    // Near the rock: lit and unlit apart; the far one in a region of its own.
    ASSERT_EQ(merged.size(), 3u);
    size_t drawnAlone = 0;
    for (const auto& group : g.renderGroups())
        for (MeshRenderer* r : group.renderers) drawnAlone += (r == window || r == flashing) ? 1 : 0;
    EXPECT_EQ(drawnAlone, 2u);
    // The drawing groups lose the merged originals but this list keeps them: six authored
    // renderers plus three batches.
    EXPECT_EQ(g.meshRenderers.size(), 6u + 3u);  // the merged ones stay for their blobs
    for (MeshRenderer* r : merged) EXPECT_FALSE(r->castShadows || r->receiveShadows);

    for (MeshRenderer* r : merged) {
        const Mesh& m = *r->drawnMesh();
        const Bounds b = m.bounds().Transformed(r->transform()->localToWorldMatrix());
        const bool litOne = r->drawnMaterial().shader == MaterialShader::Lit;
        // Far stands at 100 in the map, so at 105 in the world, while the near boxes end at 7.5.
        // Any limit between them tells the regions apart. Its 24 vertices are one cube with four
        // per face.
        if (b.center.x > 50) {
            EXPECT_NEAR(b.center.x, 105, 1e-4f);
            EXPECT_EQ(m.vertexCount(), 24);
        } else if (litOne) {
            // The rock and the mirrored box, side by side in the map's place.
            EXPECT_NEAR(b.min().x, 4.5f, 1e-4f);
            EXPECT_NEAR(b.max().x, 7.5f, 1e-4f);
            for (const Color& c : m.colors()) EXPECT_NEAR(c.g, 0.5f, 1e-5f);
        } else {
            EXPECT_EQ(r->drawnMaterial().shader, MaterialShader::Unlit);
            EXPECT_NEAR(b.max().y, 4, 1e-4f);
            // The gradient in the vertices: red at its foot, blue at its top.
            for (size_t i = 0; i < m.vertices().size(); ++i) {
                // The post is 2 high and centred at 3, so its vertices lie at y = 2 or y = 4 and 3
                // separates foot from top. The gradient is baked into vertex colours, which is why
                // this batch can be drawn with the Unlit shader.
                const bool top = m.vertices()[i].y > 3;
                EXPECT_NEAR(m.colors()[i].r, top ? 0 : 1, 1e-5f);
                EXPECT_NEAR(m.colors()[i].b, top ? 1 : 0, 1e-5f);
            }
        }
        // Every face still points out of its own box, mirrored or not.
        const auto& v = m.vertices();
        const auto& t = m.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = v[t[i]], bb = v[t[i + 1]], c = v[t[i + 2]];
            const Vector3 face = glm::cross(bb - a, c - a);
            const Vector3 centre = (a + bb + c) / 3.0f;
            // Box centres are in the map's space, like the merged vertices, hence 100 here and not
            // 105. In the near lit batch the rock's faces end at x = 0.5 and the mirrored box's
            // begin at 1.5, so 1 decides which box a triangle came from.
            const Vector3 box = b.center.x > 50 ? Vector3(100, 0, 0)
                                : !litOne       ? Vector3(0, 3, 0)
                                                : Vector3(centre.x < 1 ? 0 : 2, 0, 0);
            EXPECT_GT(glm::dot(face, centre - box), 0) << "triangle " << i / 3;
            EXPECT_GT(glm::dot(face, m.normals()[t[i]]), 0) << "triangle " << i / 3;
        }
    }
}
