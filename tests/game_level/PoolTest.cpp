// Pools and the process-wide pool manager.
#include <string>

#include "LevelFixture.h"
#include "game/battle/Unit.h"
#include "game/level/PoolManager.h"
#include "game/level/UnitFactory.h"

using namespace level_testing;
using engine::Vector3;

namespace {
// Looks at direct children only. Objects handed out at the scene root are not counted, so the
// number tells how many are resting in the pool.
int InactiveChildren(const Pool& pool) {
    int n = 0;
    for (engine::Transform* c : pool.transform()->children()) n += c->gameObject()->activeSelf() ? 0 : 1;
    return n;
}
}  // namespace

TEST_F(LevelTest, APoolGrowsPastItsSizeAndTakesEverythingBack) {
    engine::Prefab::Instantiate("Pools/Manager");
    Pool& hit = PoolManager::Instance()->GetPool("Hit");  // default size 20
    EXPECT_EQ(hit.pooledCount, 20);
    EXPECT_EQ(InactiveChildren(hit), 20);

    std::vector<engine::GameObject*> taken;
    // Takes exactly the 20 objects made in advance, so the next request finds none free.
    for (int i = 0; i < 20; ++i) taken.push_back(hit.GetPooledObject());
    for (engine::GameObject* go : taken) {
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), nullptr);  // handed out at the scene root
    }
    // Nothing is free, so a 21st object is made. Unlike the earlier ones it stays under the pool's
    // transform, but it is active too.
    engine::GameObject* extra = hit.GetPooledObject();
    EXPECT_EQ(hit.pooledCount, 21);
    EXPECT_EQ(extra->transform()->parent(), hit.transform());
    EXPECT_TRUE(extra->activeSelf());

    // An object its owner switched off is handed out again before anything new is made.
    taken[4]->SetActive(false);
    EXPECT_EQ(hit.GetPooledObject(), taken[4]);

    // Takes back objects from the scene root as well as the extra one still under the pool, and
    // switches them all off.
    hit.RePool();
    EXPECT_EQ(hit.transform()->childCount(), 21);
    EXPECT_EQ(InactiveChildren(hit), 21);

    // An object destroyed by someone else is passed over.
    world->Destroy(taken[0]);
    // Destroying takes effect with the next frame, so the pool is asked only after it.
    RunFrames(1);
    // The search runs from the front of the list; with the first object gone, the second is the
    // next one free.
    EXPECT_EQ(hit.GetPooledObject(), taken[1]);
    hit.RePool();
    EXPECT_EQ(InactiveChildren(hit), 20);
    // The count is of objects made, not of those still alive: it stays at 21 although only 20 are
    // left to rest in the pool.
    EXPECT_EQ(hit.pooledCount, 21);
}

TEST_F(LevelTest, PoolManagerIsMadeOnceAndHandsOutEffects) {
    engine::GameObject* first = engine::Prefab::Instantiate("Pools/Manager");
    PoolManager* manager = PoolManager::Instance();
    ASSERT_EQ(manager, first->GetComponent<PoolManager>());
    // The manager outlives a scene change, which is why a later scene can bring a second copy.
    EXPECT_TRUE(first->keepAlive());
    EXPECT_EQ(manager->pools.size(), 4u);
    EXPECT_EQ(manager->GetPool("Dead").pooledCount, 3);
    EXPECT_EQ(manager->GetPool("Shadow").transform()->childCount(), 2);  // isParent off: still made under it

    // The copy in a later scene goes, without making anything.
    engine::Ref<engine::GameObject> second(engine::Prefab::Instantiate("Pools/Manager"));
    // Read before a frame runs, while the copy still exists. Its pools are empty, so it has not
    // made objects that would then be thrown away.
    EXPECT_EQ(second->GetComponentInChildren<Pool>()->pooledCount, 0);
    RunFrames(1);
    // The reference turns false once its object has been destroyed, so it can be tested without
    // touching freed memory.
    EXPECT_FALSE(second);
    EXPECT_EQ(PoolManager::Instance(), manager);

    BuildScene();
    Unit* ninja = unitFactory->CreateArmy("Ninja");
    ninja->transform()->setPosition(Vector3(4, 0, 1));
    ninja->transform()->setLocalScale(Vector3(1.5f));
    manager->DeadEffect(ninja);
    // The effect is attached to the unit as its newest child, which is the last one.
    engine::Transform* fx = ninja->transform()->GetChild(ninja->transform()->childCount() - 1);
    EXPECT_TRUE(Near(fx->position(), Vector3(4, 1.5f, 1)));
    manager->HitEffect(Vector3(1, 2, 3));
    EXPECT_TRUE(Near(manager->GetPool("Hit").pooledObjects[0]->transform()->position(), Vector3(1, 2, 3)));
    engine::Transform* shadow = manager->GetShadow();
    EXPECT_TRUE(shadow->gameObject()->activeSelf());

    // The pool exists, but its objects carry no Unit component, so the error concerns the
    // requested type and not the pool's name.
    EXPECT_EQ(ThrownMessage([&] { manager->CreateProjectile<Unit>("Hit"); }),
              "Not found component when get pooled object: Hit");
    // The level-up text must be a UI rectangle.
    EXPECT_EQ(ThrownMessage([&] { manager->CreateLevelupText(); }),
              "Not found component when get pooled object:PowerCollectText ");
    EXPECT_EQ(ThrownMessage([&] { manager->GetPool("Arrow"); }),
              "The given key 'Arrow' was not present in the dictionary.");

    // Objects are out in several places by now, under a unit and at the scene root, and some were
    // taken by the calls that threw. All must come back switched off.
    manager->RePoolAll();
    for (const char* id : {"Dead", "Shadow", "LevelupText", "Hit"}) {
        Pool& p = manager->GetPool(id);
        EXPECT_EQ(InactiveChildren(p), p.pooledCount) << id;
    }
    // The effect has left the unit and is under its own pool again.
    EXPECT_EQ(fx->parent(), manager->GetPool("Dead").transform());
}
