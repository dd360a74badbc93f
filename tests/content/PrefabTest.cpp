/*
 * Follows content from JSON to live objects: a tree is compiled, instantiated, given its fields
 * and references, woken, and then driven through its bound events. Several tests share the
 * Units/Soldier fixture with Shared/Shadow nested in it, so a change to either file shifts many
 * expected values here. Smaller cases write their tree inline. Errors can come from two stages:
 * compiling finds what the JSON and the registered types already show, while instantiating finds
 * references that lead nowhere. After a Destroy the tests run a frame before they look at the
 * result.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/Content.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace content_test;

namespace {

// The path is relative to root and uses slashes, as in "Body/Hand". It gives null when nothing is
// found, but root itself must not be null.
GameObject* Child(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Leaves out objects that are marked destroyed but still listed by the world, so that counts taken
// before and after a failure can be compared.
size_t LiveObjects(World& w) {
    size_t n = 0;
    for (auto& go : w.objects()) n += go->destroyed() ? 0 : 1;
    return n;
}

}  // namespace

TEST_F(ContentTest, PrefabBuildsTheTreeWithTransformsFieldsAndAssets) {
    GameObject* root = Prefab::Instantiate("Units/Soldier");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Soldier");  // from the file name
    EXPECT_EQ(root->tag, "Army");
    EXPECT_EQ(root->layer(), 4);  // "Water"
    Transform* t = root->transform();
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(t->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(t->localScale(), Vector3(2));
    // The inactive Cape counts as a child too.
    ASSERT_EQ(t->childCount(), 3);
    EXPECT_EQ(t->GetChild(0)->name(), "Body");
    EXPECT_EQ(t->GetChild(1)->name(), "Shadow");  // a nested prefab keeps its own root's name
    EXPECT_EQ(t->GetChild(2)->name(), "Cape");
    GameObject* hand = Child(root, "Body/Hand");
    ASSERT_NE(hand, nullptr);
    // Differs from the root's 4, so a child does not simply take over its parent's layer.
    EXPECT_EQ(hand->layer(), 9);

    auto* s = root->GetComponent<Soldier>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->hp, 55);
    EXPECT_EQ(s->label, "Ninja");
    EXPECT_EQ(s->kind, SoldierKind::Ranged);
    EXPECT_EQ(s->tint, Color(0, 1, 0, 1));
    EXPECT_EQ(s->offset, Vector3(1, 4, 1));  // {"y": 4} keeps the other defaults
    ASSERT_TRUE(s->stats);
    EXPECT_EQ(s->stats->hp, 120);
    EXPECT_EQ(s->stats, Resources::Load<TestStats>("Stats/Ninja"));  // the cached asset itself
    // The reference keeps its path and adds no object to this tree; an instance appears when its
    // Instantiate is called.
    EXPECT_EQ(s->spawn.path(), "Shared/Shadow");

    // "enabled": false leaves the component disabled but it still wakes with its object.
    auto probes = hand->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_FALSE(probes[0]->enabled());
    EXPECT_EQ(probes[0]->awakes, 1);
    EXPECT_EQ(probes[0]->enables, 0);
}

// Compares pointers, not names: two instances of one prefab contain equal names, so only the
// address shows which instance a reference landed in.
TEST_F(ContentTest, ReferencesResolveByPathWithinEachInstanceAndNestedPrefab) {
    GameObject* root = Prefab::Instantiate("Units/Soldier");
    auto* s = root->GetComponent<Soldier>();
    GameObject* shadow = Child(root, "Shadow");
    GameObject* blob = Child(root, "Shadow/Blob");
    ASSERT_NE(blob, nullptr);

    EXPECT_EQ(s->body.get(), Child(root, "Body"));
    EXPECT_EQ(s->weapon.get(), Child(root, "Body/Hand")->GetComponent<Weapon>());
    EXPECT_EQ(s->self.get(), s);
    // A path into a nested instance; without ":Type" the first component of the field's type.
    EXPECT_EQ(s->shadowFader.get(), blob->GetComponent<Fader>());
    // The nested prefab's own paths are relative to its root ("." is that root).
    EXPECT_EQ(shadow->GetComponent<Fader>()->target.get(), blob);
    EXPECT_EQ(blob->GetComponent<Fader>()->target.get(), shadow);

    // Instance values and overrides on top of the nested prefab's own.
    EXPECT_EQ(shadow->transform()->localPosition(), Vector3(0, 0.1f, 0));
    // 1 is also the class default, so this shows that Blob's 0.25 did not reach the Fader on the
    // root of the nested prefab.
    EXPECT_EQ(shadow->GetComponent<Fader>()->alpha, 1.0f);
    EXPECT_EQ(blob->GetComponent<Fader>()->alpha, 0.25f);
    EXPECT_EQ(blob->tag, "Shade");
    EXPECT_EQ(blob->transform()->localScale(), Vector3(0.5f));

    // A second instance refers to its own objects; the prefab was compiled once.
    GameObject* second = Prefab::Instantiate("Units/Soldier");
    auto* s2 = second->GetComponent<Soldier>();
    EXPECT_EQ(s2->body.get(), Child(second, "Body"));
    EXPECT_NE(s2->body.get(), s->body.get());
    EXPECT_EQ(s2->weapon.get(), Child(second, "Body/Hand")->GetComponent<Weapon>());
    // Equal pointers mean that the second Load returned the cached prefab.
    EXPECT_EQ(Prefab::Load("Units/Soldier"), Prefab::Load("Units/Soldier"));
    // Counts the objects of nested prefabs and inactive ones as well: Soldier, Body, Hand, Shadow,
    // Blob and Cape.
    EXPECT_EQ(Prefab::Load("Units/Soldier")->objectCount(), 6);

    // References are weak: they go false with their target.
    world->Destroy(Child(root, "Body"));
    // Destroying Body takes Hand with it, so weapon goes false although only its parent was named.
    // The second instance has its own Hand and keeps its weapon.
    RunFrames(1);
    EXPECT_FALSE(s->body);
    EXPECT_FALSE(s->weapon);
    EXPECT_TRUE(s2->weapon);
}

TEST_F(ContentTest, EveryFieldAndReferenceIsSetBeforeAnyAwakeThenTheTreeWakesInOrder) {
    GameObject* root = Prefab::Instantiate("Units/Soldier");
    // Hand wakes only after the soldier. Reading 7 instead of Weapon's default 1 therefore proves
    // that fields were filled across the whole tree before the first Awake ran.
    auto* s = root->GetComponent<Soldier>();
    // The soldier wakes first, yet sees the weapon's damage and a reference into the shadow.
    EXPECT_EQ(s->weaponDamageAtAwake, 7);
    EXPECT_TRUE(s->shadowResolvedAtAwake);
    // The order is depth first: a parent before its children, and the components of one object in
    // sequence. Hand's disabled Probe is listed, while the Probe on the inactive Cape is absent.
    EXPECT_EQ(WakeLog(), (std::vector<std::string>{"Soldier:Soldier", "Body:Probe", "Hand:Weapon",
                                                   "Hand:Probe", "Shadow:Fader", "Blob:Fader"}));
}

TEST_F(ContentTest, InactiveChildStaysAsleepUntilActivated) {
    GameObject* root = Prefab::Instantiate("Units/Soldier");
    GameObject* cape = Child(root, "Cape");
    auto* probe = cape->GetComponent<Probe>();
    EXPECT_FALSE(cape->activeSelf());
    // Several frames pass to show that time alone does not wake an inactive object.
    RunFrames(3);
    EXPECT_EQ(probe->awakes, 0);
    EXPECT_EQ(probe->enables, 0);
    cape->SetActive(true);
    // No frame runs in between: SetActive itself wakes and enables the component before it
    // returns.
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->enables, 1);
}

TEST_F(ContentTest, PlacementParentAndPrefabRef) {
    GameObject* holder = Create("Holder");
    holder->transform()->setPosition(Vector3(10, 0, 0));
    GameObject* a = Prefab::Instantiate("Shared/Shadow", holder->transform());
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    // With only a parent given, the prefab's own local position applies. It is zero here, so the
    // shadow stands exactly where the holder does.
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 0));  // local values kept

    // World placement is applied before anything wakes.
    GameObject* b =
        Prefab::Instantiate("Units/Soldier", Vector3(5, 0, 5), Quaternion(1, 0, 0, 0), holder->transform());
    EXPECT_EQ(b->transform()->parent(), holder->transform());
    // The position passed in is in world space, so the holder's offset of 10 must not be added to
    // it. It also replaces the prefab's own (1, 2, 3).
    EXPECT_NEAR(glm::length(b->transform()->position() - Vector3(5, 0, 5)), 0.0f, 1e-5f);
    // Body sits at the soldier's origin, so both share one position. Had placement come after
    // waking, the probe would have recorded (11, 2, 3), the prefab's own position under the
    // holder.
    EXPECT_NEAR(glm::length(Child(b, "Body")->GetComponent<Probe>()->positionAtAwake - Vector3(5, 0, 5)),
                0.0f, 1e-5f);

    GameObject* spawned = b->GetComponent<Soldier>()->spawn.Instantiate();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name, "Shadow");
    // An instance made through a PrefabRef also resolves its references among its own objects.
    EXPECT_EQ(spawned->GetComponent<Fader>()->target.get(), Child(spawned, "Blob"));
}

TEST_F(ContentTest, TransformClassFromContentGetsItsFieldsAndReferences) {
    // "rect" fills the reflected members of the transform class. Without "transformType" it would
    // ask for RectTransform, which is not registered here, so the tree names TestRect.
    Json tree = Json::parse(R"({
        "name": "Panel", "transformType": "TestRect", "rect": {"size": {"y": 5}, "anchorObject": "Pin"},
        "children": [{"name": "Pin", "transformType": "TestRect"}]
    })");
    GameObject* root = Prefab::InstantiateJson(tree);
    auto* rect = dynamic_cast<TestRect*>(root->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->size(), Vector2(1, 5));  // a partial value keeps the property's default x
    // Pin is a child of the very object that refers to it, so the reference can be resolved only
    // once the child exists.
    EXPECT_EQ(rect->anchorObject.get(), Child(root, "Pin"));
    EXPECT_NE(dynamic_cast<TestRect*>(Child(root, "Pin")->transform()), nullptr);
}

TEST_F(ContentTest, EventBindingsCallReflectedMethodsBeforeRuntimeListeners) {
    GameObject* root = Prefab::Instantiate("Units/Soldier");
    auto* s = root->GetComponent<Soldier>();
    auto* weapon = s->weapon.get();
    GameObject* cape = Child(root, "Cape");
    // Both come from content: one sharpens the weapon by 3, the other activates the cape. Each
    // Invoke below repeats them, so damage goes 7, 10, 13, 16, 19.
    EXPECT_EQ(s->onHit.bindingCount(), 2);

    s->onHit.Invoke();
    EXPECT_EQ(weapon->damage, 10);    // Sharpen(3)
    EXPECT_TRUE(cape->activeSelf());  // the object's SetActive(true)
    // The cape was inactive until now, so the binding's SetActive also woke its Probe.
    EXPECT_EQ(cape->GetComponent<Probe>()->awakes, 1);

    std::vector<std::string> calls;
    struct Counter {
        int n = 0;
        void Hit() { ++n; }
    } counter;
    // The returned id is the handle for removing a lambda later; an object's method is removed by
    // naming the same object and method again.
    int id = s->onHit.AddListener([&] { calls.push_back("lambda saw " + std::to_string(weapon->damage)); });
    s->onHit.AddListener(&counter, &Counter::Hit);
    s->onHit.Invoke();
    // The lambda saw 13 and not 10, so the binding from content had already run within the same
    // Invoke.
    EXPECT_EQ(calls, std::vector<std::string>{"lambda saw 13"});
    EXPECT_EQ(counter.n, 1);

    s->onHit.RemoveListener(id);
    s->onHit.RemoveListener(&counter, &Counter::Hit);
    s->onHit.Invoke();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(counter.n, 1);
    // Damage still rises by 3 after both listeners are removed, because removing them leaves the
    // bindings alone.
    EXPECT_EQ(weapon->damage, 16);
    // Clearing the run-time listeners keeps the bindings from content.
    s->onHit.AddListener([&] { calls.push_back("cleared"); });
    s->onHit.RemoveAllListeners();
    s->onHit.Invoke();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(weapon->damage, 19);

    // Listeners changed while invoking: a removed one is skipped, an added one waits.
    int second = -1;
    calls.clear();
    // Captures second by reference, since that id is assigned only after this listener has been
    // added. By the time Invoke runs it holds the real id.
    s->onHit.AddListener([&] {
        calls.push_back("first");
        s->onHit.RemoveListener(second);
        s->onHit.AddListener([&] { calls.push_back("added"); });
    });
    second = s->onHit.AddListener([&] { calls.push_back("second"); });
    s->onHit.Invoke();
    // The first listener removed the second before its turn came, and the one it added did not
    // join the pass already under way.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    s->onHit.Invoke();
    // The first listener adds another one in this pass too, but that one waits again, so "added"
    // appears once. Removing the same id a second time has no effect.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));

    // A binding whose target is gone does nothing.
    world->Destroy(weapon->gameObject());
    // From here on the raw weapon pointer must not be used, because its object is gone.
    RunFrames(1);
    // Nothing is compared afterwards: the check is that Invoke returns without failing. The cape's
    // binding and the remaining listeners still run.
    s->onHit.Invoke();
}

// A binding with an "argument" passes that fixed value on every call; one without it passes on
// what Invoke was given, so the method's parameter has to fit the event's type.
TEST_F(ContentTest, BindingWithoutArgumentReceivesTheEventsValue) {
    Json tree = Json::parse(R"({
        "components": [{"type": "Soldier",
            "onScore": [{"target": "W:Weapon", "method": "Sharpen"}],
            "onText": [{"target": "W:Probe", "method": "Say", "argument": "fixed"},
                       {"target": "W:Probe", "method": "Say"}]}],
        "children": [{"name": "W", "components": [{"type": "Weapon"}, {"type": "Probe"}]}]
    })");
    GameObject* root = Prefab::InstantiateJson(tree);
    auto* s = root->GetComponent<Soldier>();
    GameObject* w = Child(root, "W");
    s->onScore.Invoke(5);
    // The default damage of 1 plus the 5 given to Invoke.
    EXPECT_EQ(w->GetComponent<Weapon>()->damage, 6);
    s->onText.Invoke("hello");
    // Say overwrites the text, so the binding that ran last decides what remains.
    EXPECT_EQ(w->GetComponent<Probe>()->text, "hello");  // the static "fixed" ran first
}

namespace {
// One faulty tree and the error it must raise. jsonPath has to match in full, whereas message need
// only occur somewhere in the error text.
struct BadCase {
    const char* name;
    const char* json;
    const char* jsonPath;
    const char* message;
    bool atInstantiation;  // the fault shows once objects exist (an unresolved reference)
};
}  // namespace

// The binding cases that fail to compile aim at a W that their tree does not contain, yet the
// error is about the method, argument or key. Those are checked against the class after the colon,
// or GameObject when there is none, before the target is looked up. A missing key is reported at
// the object that lacks it, as in $.components[0] for a component without a type. An override key
// appears whole in the path, colon included.
TEST_F(ContentTest, MalformedPrefabsNameFilePathAndWhatWasExpected) {
    const BadCase cases[] = {
        {"unknown component", R"({"children": [{"components": [{"type": "Nope"}]}]})",
         "$.children[0].components[0].type", "unknown type \"Nope\"", false},
        {"unknown field", R"({"children": [{}, {}, {"components": [{"type": "Weapon", "radius": 0.5}]}]})",
         "$.children[2].components[0].radius", "unknown field \"radius\" of Weapon; known fields: damage",
         false},
        {"wrong value type", R"({"components": [{"type": "Soldier", "hp": "many"}]})", "$.components[0].hp",
         "expected a number, got \"many\"", false},
        {"float for int", R"({"components": [{"type": "Soldier", "hp": 2.5}]})", "$.components[0].hp",
         "expected an integer", false},
        {"unknown enum name", R"({"components": [{"type": "Soldier", "kind": "Wizard"}]})",
         "$.components[0].kind", "expected one of: Melee, Ranged, Boss", false},
        {"missing type", R"({"components": [{"damage": 3}]})", "$.components[0]", "needs \"type\"", false},
        {"unknown object key", R"({"children": [{"colour": "red"}]})", "$.children[0].colour",
         "unknown key \"colour\" of an object", false},
        {"bad layer name", R"({"layer": "Nowhere"})", "$.layer", "unknown layer name \"Nowhere\"", false},
        {"layer out of range", R"({"layer": 40})", "$.layer", "0..31", false},
        {"bad scale", R"({"scale": "big"})", "$.scale", "expected a 3-vector", false},
        {"bad position", R"({"position": [1, 2]})", "$.position", "of 3 numbers", false},
        {"not a transform class", R"({"transformType": "Weapon"})", "$.transformType",
         "not a transform class", false},
        {"rect without the UI module", R"({"rect": {"size": [1, 1]}})", "$.rect",
         "unknown transform class \"RectTransform\"", false},
        {"transform as component", R"({"components": [{"type": "TestRect"}]})", "$.components[0].type",
         "is a transform class", false},
        {"asset class as component", R"({"components": [{"type": "TestStats"}]})", "$.components[0].type",
         "not a component class", false},
        {"unknown method",
         R"({"components": [{"type": "Soldier", "onHit": [{"target": "W:Weapon", "method": "Explode"}]}]})",
         "$.components[0].onHit[0].method", "unknown method \"Explode\" of Weapon; known methods: Sharpen",
         false},
        {"unknown object method",
         R"({"components": [{"type": "Soldier", "onHit": [{"target": "W", "method": "Fly"}]}]})",
         "$.components[0].onHit[0].method", "unknown method \"Fly\" of GameObject; known methods: SetActive",
         false},
        {"bad binding argument",
         R"({"components": [{"type": "Soldier", "onHit": [{"target": "W:Weapon", "method": "Sharpen", "argument": "x"}]}]})",
         "$.components[0].onHit[0].argument", "expected a number", false},
        {"binding key",
         R"({"components": [{"type": "Soldier", "onHit": [{"target": "W", "method": "SetActive", "arg": 1}]}]})",
         "$.components[0].onHit[0].arg", "unknown key \"arg\" of a binding", false},
        {"missing prefab ref", R"({"components": [{"type": "Soldier", "spawn": "Effects/Nope"}]})",
         "$.components[0].spawn", "prefab \"Effects/Nope\" not found", false},
        {"climbing asset path", R"({"components": [{"type": "Soldier", "stats": "@../Stats/Ninja"}]})",
         "$.components[0].stats", "climbs out of the resources root", false},
        {"missing asset", R"({"components": [{"type": "Soldier", "stats": "@Stats/Nobody"}]})",
         "$.components[0].stats", "asset \"Stats/Nobody\" not found", false},
        {"override of a missing object",
         R"({"children": [{"prefab": "Shared/Shadow", "overrides": {"Nope:Fader": {"alpha": 0}}}]})",
         "$.children[0].overrides.Nope:Fader", "no object \"Nope\" in prefab \"Shared/Shadow\"", false},
        {"override of a missing component",
         R"({"children": [{"prefab": "Shared/Shadow", "overrides": {"Blob:Weapon": {"damage": 0}}}]})",
         "$.children[0].overrides.Blob:Weapon", "has no Weapon component", false},
        {"override of an unknown field",
         R"({"children": [{"prefab": "Shared/Shadow", "overrides": {"Blob:Fader": {"beta": 0}}}]})",
         "$.children[0].overrides.Blob:Fader.beta", "unknown field \"beta\" of Fader", false},
        {"children on an instance", R"({"children": [{"prefab": "Shared/Shadow", "children": []}]})",
         "$.children[0].children", "unknown key \"children\" of a prefab instance", false},
        {"reference to a missing object",
         R"({"components": [{"type": "Soldier", "body": "Torso"}], "children": [{"name": "Body"}]})",
         "$.components[0].body", "no object at path \"Torso\"", true},
        {"reference to a missing component",
         R"({"components": [{"type": "Soldier", "weapon": "Body"}], "children": [{"name": "Body"}]})",
         "$.components[0].weapon", "object \"Body\" has no Weapon component", true},
        {"reference of the wrong type",
         R"({"components": [{"type": "Soldier", "weapon": "Body:Probe"}], "children": [{"name": "Body", "components": [{"type": "Probe"}]}]})",
         "$.components[0].weapon", "the Probe at \"Body\" is not a Weapon", true},
        {"binding to a missing component",
         R"({"components": [{"type": "Soldier", "onHit": [{"target": "Body:Weapon", "method": "Sharpen"}]}], "children": [{"name": "Body"}]})",
         "$.components[0].onHit[0]", "object \"Body\" has no Weapon component", true},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json tree = Json::parse(c.json);
        // Counted anew for each case, so that a leftover is blamed on the tree that caused it.
        const size_t before = LiveObjects(*world);
        auto e = ExpectContentError([&] {
            auto prefab = Prefab::FromJson(tree, "table.json");
            // Reached only if FromJson did not throw, which is right just for the cases whose
            // fault appears at instantiation.
            EXPECT_TRUE(c.atInstantiation) << "compiled without error";
            prefab->Instantiate();
        });
        EXPECT_EQ(e.file, "table.json");
        EXPECT_EQ(e.jsonPath, c.jsonPath);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // rfind with position 0 can match only at the very start, so the text must begin with the
        // file and the path, for example "table.json: $.layer: ".
        EXPECT_EQ(std::string(e.what()).rfind(std::string("table.json: ") + c.jsonPath + ": ", 0), 0u)
            << e.what();
        // A failed instantiation leaves nothing behind.
        world->RunFrames(1);
        // Matters most for the reference cases, where the tree's objects already existed when the
        // lookup failed.
        EXPECT_EQ(LiveObjects(*world), before);
    }
}

TEST_F(ContentTest, BadPrefabFilesNameTheFile) {
    // Malformed JSON: the file, with where the parser stopped and what it expected.
    auto malformed = ExpectContentError([] { Prefab::Load("Bad/Malformed"); });
    // A prefab loaded from disk is reported by its full file path, not by the short name passed to
    // Load.
    EXPECT_EQ(malformed.file, Fixture("Bad/Malformed.json"));
    EXPECT_NE(std::string(malformed.what()).find("malformed JSON"), std::string::npos) << malformed.what();
    EXPECT_NE(std::string(malformed.what()).find("line 2"), std::string::npos) << malformed.what();

    auto missing = ExpectContentError([] { Prefab::Instantiate("Units/Ghost"); });
    EXPECT_NE(std::string(missing.what()).find("prefab \"Units/Ghost\" not found"), std::string::npos)
        << missing.what();

    // The error belongs to the file that holds the bad reference, and its path leads to the
    // "prefab" key of the second child.
    auto nested = ExpectContentError([] { Prefab::Load("Bad/MissingNested"); });
    EXPECT_EQ(nested.file, Fixture("Bad/MissingNested.json"));
    EXPECT_EQ(nested.jsonPath, "$.children[1].prefab");
    EXPECT_NE(std::string(nested.what()).find("prefab \"Shared/Nope\" not found"), std::string::npos)
        << nested.what();

    // Loading A compiles B, and B asks for A again while A is unfinished. The error therefore
    // points into B.json, where the ring closes, and its text spells out the whole chain.
    auto cycle = ExpectContentError([] { Prefab::Load("Cycle/A"); });
    EXPECT_EQ(cycle.file, Fixture("Cycle/B.json"));
    EXPECT_EQ(cycle.jsonPath, "$.children[0].children[0].prefab");
    EXPECT_NE(std::string(cycle.what()).find("prefab cycle: Cycle/A -> Cycle/B -> Cycle/A"),
              std::string::npos)
        << cycle.what();
    // Nothing half-compiled was cached: the same error again.
    EXPECT_THROW(Prefab::Load("Cycle/B"), ContentError);
}

TEST_F(ContentTest, SceneFileLoadsThroughTheSceneManager) {
    // Comes before the first LoadScene, so that a scene name can lead to a content file.
    Content::Install(*world);
    SceneManager::LoadScene("Boot");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
    auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "Camera");
    // The instance in the scene is called GroundShadow, although the prefab's own root is named
    // Shadow.
    EXPECT_EQ(roots[2]->name, "GroundShadow");
    EXPECT_EQ(roots[0]->transform()->position(), Vector3(0, 10, -10));
    // Scene paths start at a root object's name, and scene objects wake like a prefab's.
    EXPECT_EQ(roots[1]->GetComponent<Fader>()->target.get(), roots[0]);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->awakes, 1);
    // Inside a nested instance paths still start at that instance's root, so this Fader finds its
    // own Blob and does not search the scene's roots.
    EXPECT_EQ(roots[2]->GetComponent<Fader>()->target.get(), Child(roots[2], "Blob"));

    // Loading again replaces the scene's objects.
    SceneManager::LoadScene("Boot");
    RunFrames(1);
    // Three and not six: the objects of the first load are gone after the frame, so the pointers
    // in roots must not be used any more.
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 3u);

    // EXPECT_THROW accepts types derived from std::runtime_error as well, so the exact class is
    // left open.
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::runtime_error);
}
