/*
 * Checks three singleton bases against a test world: one that creates its object on demand and
 * runs Init, one that creates a kept object, and one that only finds what a scene put there. Three
 * small components derive from the bases, and the tests drive them through Instance(), scene loads
 * and added duplicates. Service::Init reports through two file-level variables, which SetUp resets
 * because they outlive a test. A frame has to run after a duplicate is added before its object can
 * be expected to be gone.
 */
#include <string>

#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "framework/Singletons/LazySingleton.h"
#include "framework/Singletons/SingletonDontDestroy.h"
#include "framework/Singletons/SingletonNormal.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

int initCalls = 0;
bool instanceSetDuringInit = false;

class Service : public LazySingleton<Service> {
    ENGINE_COMPONENT(Service)
public:
    static constexpr const char* FullTypeName = "Tests.Service";
    void Init() override {
        ++initCalls;
        // True only if the base stored the pointer before calling Init, so code inside Init can
        // already rely on the instance.
        instanceSetDuringInit = instance.get() == this;
    }
};

class Keeper : public Merrox::Framework::SingletonDontDestroy<Keeper> {
    ENGINE_COMPONENT(Keeper)
};

class SceneBoss : public Merrox::Framework::SingletonNormal<SceneBoss> {
    ENGINE_COMPONENT(SceneBoss)
};

int CountNamed(World& w, const std::string& name) {
    int n = 0;
    for (auto& go : w.objects())
        if (!go->destroyed() && go->name == name) ++n;
    return n;
}

class SingletonTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        initCalls = 0;
        instanceSetDuringInit = false;
    }
};

TEST_F(SingletonTest, LazyInstanceCreatesOneKeptObjectAndInitsItOnceBeforeReturning) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(initCalls, 1);
    EXPECT_TRUE(instanceSetDuringInit);
    EXPECT_EQ(s->gameObject()->name, "Tests.Service");
    EXPECT_TRUE(s->gameObject()->keepAlive());
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_EQ(CountNamed(*world, "Tests.Service"), 1);

    SceneManager::RegisterScene("Next", [] { GameObject::Create("Floor"); });
    SceneManager::LoadScene("Next");
    RunFrames(1);
    // Only a kept object survives the scene change; the same pointer and a count still at 1 show
    // it was not rebuilt.
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_EQ(initCalls, 1);
}

TEST_F(SingletonTest, LazyCopyInALaterSceneDestroysItselfAndTheFirstStays) {
    SceneManager::RegisterScene("First", [] { GameObject::Create("Placed")->AddComponent<Service>(); });
    SceneManager::RegisterScene("Second", [] { GameObject::Create("Copy")->AddComponent<Service>(); });
    SceneManager::LoadScene("First");
    Service* first = Service::Instance();
    EXPECT_EQ(first->gameObject()->name, "Placed");  // found, not created
    SceneManager::LoadScene("Second");
    RunFrames(1);
    EXPECT_EQ(world->Find("Copy"), nullptr);
    EXPECT_EQ(Service::Instance(), first);
    // Still 1, so the copy went away without running Init.
    EXPECT_EQ(initCalls, 1);
}

TEST_F(SingletonTest, ANewWorldStartsWithoutTheOldInstance) {
    Service::Instance();
    // The old world must go first: assigning make_unique directly would construct the new world
    // while the old one was still alive.
    world.reset();
    world = std::make_unique<World>();
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    // One Init in the old world plus one in the new.
    EXPECT_EQ(initCalls, 2);
    EXPECT_EQ(s->world(), world.get());
}

TEST_F(SingletonTest, DontDestroyCreatesTypeNameSingletonObjectAndRefusesASecondCopy) {
    Keeper* k = Keeper::Instance();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->gameObject()->name, "Keeper_Singleton");
    EXPECT_TRUE(k->gameObject()->keepAlive());
    GameObject* dup = Create("Dup");
    dup->AddComponent<Keeper>();
    RunFrames(1);
    EXPECT_EQ(world->Find("Dup"), nullptr);
    EXPECT_EQ(Keeper::Instance(), k);
    EXPECT_EQ(CountNamed(*world, "Keeper_Singleton"), 1);
}

TEST_F(SingletonTest, SceneSingletonFollowsTheSceneAndNeverCreates) {
    // With no scene copy the result is null, and the search below confirms that asking added
    // nothing.
    EXPECT_EQ(SceneBoss::Instance(), nullptr);
    EXPECT_EQ(world->FindObjectOfType<SceneBoss>(), nullptr);

    SceneManager::RegisterScene("WithBoss", [] { GameObject::Create("Boss")->AddComponent<SceneBoss>(); });
    SceneManager::RegisterScene("Empty", [] { GameObject::Create("Nothing"); });
    SceneManager::LoadScene("WithBoss");
    SceneBoss* a = SceneBoss::Instance();
    ASSERT_NE(a, nullptr);
    // The id is copied out now because the reload destroys this object, after which its pointer
    // must not be read.
    const int firstId = a->GetInstanceID();
    EXPECT_FALSE(a->gameObject()->keepAlive());

    // A second copy in the same scene goes.
    Create("Extra")->AddComponent<SceneBoss>();
    RunFrames(1);
    EXPECT_EQ(world->Find("Extra"), nullptr);
    EXPECT_EQ(SceneBoss::Instance(), a);

    SceneManager::LoadScene("WithBoss");
    SceneBoss* b = SceneBoss::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetInstanceID(), firstId);

    SceneManager::LoadScene("Empty");
    EXPECT_EQ(SceneBoss::Instance(), nullptr);
}

}  // namespace
