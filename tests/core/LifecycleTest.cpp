/*
 * Checks which lifecycle notifications a component gets, in what order and in which frame. A
 * Recorder appends "id:event" to the vector journal points at, which the fixture aims at its own
 * events while a test runs. Tests change objects, run frames and compare Take() with the exact
 * list expected; Take() also empties the record, so a comparison covers just what happened since
 * the one before. Several cases raise fixedDeltaTime to 1 s so that no FixedUpdate entry lands
 * among the expected ones.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Random.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Shared by all Recorders, so entries from different objects fall into one list in true call
// order. Null outside a test, when Note does nothing.
std::vector<std::string>* journal = nullptr;

// Records every lifecycle notification it receives.
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    std::string id = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Uses id as it stands at the moment of the call, so notifications sent from inside
    // AddComponent still carry the default "r".
    void Note(const char* what) {
        if (journal) journal->push_back(id + ":" + what);
    }
};

class LifecycleTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        journal = &events;
    }
    // The base goes first while journal still points at events: notifications caused by tearing
    // the world down then have a live vector to land in.
    void TearDown() override {
        WorldTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> Take() {
        auto e = events;
        events.clear();
        return e;
    }
    std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    auto* go = Create();
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"r:Awake", "r:OnEnable"}));
    world->time().fixedDeltaTime = 1.0f;  // no fixed step in a 1/60 s frame
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"r:Start", "r:Update", "r:LateUpdate"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnlyWhenFirstActivated) {
    auto* go = Create();
    go->SetActive(false);
    go->AddComponent<Recorder>();
    RunFrames(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"r:Awake", "r:OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"r:OnDisable", "r:OnEnable"}));  // Awake never twice
}

TEST_F(LifecycleTest, InactiveParentHoldsChildUntilActivated) {
    auto* parent = Create("P");
    parent->SetActive(false);
    auto* child = Create("C", parent->transform());
    // The inactive parent holds Awake back, so the id is already "c" when the first notification
    // comes.
    child->AddComponent<Recorder>()->id = "c";
    EXPECT_FALSE(child->activeInHierarchy());
    RunFrames(1);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:Awake", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeverUpdates) {
    auto* go = Create();
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Disabled before the object was ever active. Activation then sends Awake alone; OnEnable and
    // Start wait for setEnabled(true).
    r->setEnabled(false);
    go->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"r:Awake"}));
    r->setEnabled(true);
    world->time().fixedDeltaTime = 1.0f;
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameWithChildren) {
    auto* parent = Create("P");
    parent->AddComponent<Recorder>()->id = "p";
    auto* child = Create("C", parent->transform());
    child->AddComponent<Recorder>()->id = "c";
    Ref<GameObject> refP(parent), refC(child);
    RunFrames(1);
    // Drops the set-up and first-frame entries, so the list below starts at Destroy.
    Take();
    Destroy(parent);
    EXPECT_TRUE(refP) << "still there until the frame ends";
    world->time().fixedDeltaTime = 1.0f;
    RunFrames(1);
    // Both objects still get a full frame after Destroy. Each phase finishes for parent and child
    // before the next begins, so no OnDestroy precedes the child's OnDisable.
    EXPECT_EQ(Take(), (V{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate", "p:OnDisable", "c:OnDisable",
                         "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(refP);
    EXPECT_FALSE(refC);
    EXPECT_EQ(world->objects().size(), 0u);
}

TEST_F(LifecycleTest, NeverActivatedObjectGetsNoOnDestroy) {
    auto* go = Create();
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // The component never had its Awake, so neither OnDisable nor OnDestroy is owed to it.
    Destroy(go);
    RunFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        ENGINE_COMPONENT(Spawner)
    public:
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            gameObject()->AddComponent<Recorder>()->id = "late";
        }
    };
    auto* go = Create();
    go->AddComponent<Spawner>();
    world->time().fixedDeltaTime = 1.0f;
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"r:Awake", "r:OnEnable"}));  // its id is set after AddComponent returns
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, UpdateOrderIsCreationOrder) {
    for (const char* id : {"a", "b", "c"}) Create()->AddComponent<Recorder>()->id = id;
    world->time().fixedDeltaTime = 1.0f;
    RunFrames(1);
    // The first frame also holds the Start calls; the second shows the plain update order.
    Take();
    RunFrames(1);
    EXPECT_EQ(Take(), (V{"a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, RefIsFalseOnceTargetDestroyed) {
    auto* go = Create();
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<Component> base = ref;
    EXPECT_EQ(ref.get(), r);
    EXPECT_TRUE(base);
    const uint64_t destroyed = world->destroyedObjects();
    // Destroys the component and not its object, so go can still be queried afterwards.
    world->Destroy(r);
    RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Raw pointers kept beside Refs are trusted while the count stands still.
    EXPECT_GT(world->destroyedObjects(), destroyed);
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAndNeverReused) {
    auto* a = Create();
    int ida = a->GetInstanceID();
    Destroy(a);
    // Lets the destruction take effect before b is created, so the new id is compared with that of
    // an object already gone.
    RunFrames(1);
    auto* b = Create();
    EXPECT_NE(b->GetInstanceID(), ida);
    EXPECT_NE(b->transform()->GetInstanceID(), b->GetInstanceID());
}

}  // namespace
