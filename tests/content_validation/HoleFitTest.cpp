// The shipped layouts against the hole's growth, with the game's physics: the biggest thing on
// each map must drop through the opening a good round grows (all of level 1's XP, since its
// round has no clock; 60 % of the rest of the map's XP on the first stage; from level 7 on, where
// the prizes are made for the size upgrades, 90 % at size level 4, what a level's coins and a
// retry's buy), and the prizes that are meant to wait for growth must not fit the starting hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Transform.h"
#include "engine/graphics/GroundWithOpening.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/Layers.h"
#include "game/battle/Unit.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/hole/MoneyItem.h"
#include "game/level/JsonLevel.h"

using namespace engine;

namespace {

constexpr int kHoleGroundLayer = 7;

class HoleFitTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Paths::SetAssetsDir(SINKHOLE_SOURCE_DIR "/assets");
        dm = Resources::Load<DataManager>("DataManager");
        setting = Resources::Load<GameSetting>("GameSetting");
        ASSERT_TRUE(dm && setting);
        Physics::setGravity({0, -setting->GravityHole, 0});
    }

    // Size after swallowing `xp` at XP level 1, from `start`.
    float SizeAfter(float xp, float start) const {
        int step = 0;
        for (;;) {
            float need = dm->GetXpForNextStep(step);
            if (xp < need) break;
            xp -= need;
            ++step;
        }
        return start + dm->GetGrowthSize(step);
    }

    // Drops a template, placed as the level loader places it, onto a hole ground whose opening
    // is `size` across, right over the opening; true when it falls in.
    bool FallsThrough(const JsonUnit& u, bool money, float size) {
        GameObject* ground = GameObject::Create("HoleGround");
        ground->setLayer(kHoleGroundLayer);
        GroundMesh mesh;
        BuildGroundWithOpening(mesh, {0, 0, 0}, size / 2, 10, 100);
        ground->AddComponent<MeshCollider>()->SetMesh(mesh.vertices, mesh.triangles);

        GameObject* go = Prefab::Instantiate(money ? "MoneyItems/" + u.unitID : "Armies/" + u.unitID);
        float scale = u.scale;
        if (auto* unit = go->GetComponent<Unit>()) scale *= unit->Stats->FixScale;
        go->transform()->setLocalScale(Vector3(scale));
        go->transform()->setEulerAngles({0, 180, 0});
        // What the hole's layer switch does to whatever comes near it.
        go->setLayer(Layers::ArmyFalling);
        go->GetComponent<Rigidbody>()->setIsKinematic(false);
        RunFor(1.5);
        const bool fell = go->transform()->position().y < -1.0f;
        world->DestroyImmediate(go);
        world->DestroyImmediate(ground);
        return fell;
    }

    std::shared_ptr<DataManager> dm;
    std::shared_ptr<GameSetting> setting;
};

// The thing of a layout that asks the most of the hole: the widest collider footprint.
float Footprint(GameObject* go) {
    float widest = 0;
    for (auto* c : go->GetComponentsInChildren<Collider>()) {
        auto b = c->bounds();
        widest = std::max(widest, std::hypot(b.size().x, b.size().z));
    }
    return widest;
}

TEST_F(HoleFitTest, EveryLevelsBiggestThingFitsTheHoleAGoodRoundGrows) {
    const int n = static_cast<int>(dm->levelDatas.size());
    for (int level = 1; level <= n; ++level) {
        const std::string name = dm->GetLevelNameForLevel(level);
        auto text = Resources::LoadText("LevelDatas/" + name);
        ASSERT_TRUE(text) << name;
        JsonLevel layout = JsonLevel::Parse(*text, name);
        const bool bonus = !layout.moneyItems.empty();
        const auto& entries = bonus ? layout.moneyItems : layout.jsonUnits;
        const bool upgraded = !bonus && level >= 7;
        const float start = dm->GetStartSize(bonus ? setting->levelSizeForBonus : upgraded ? 4 : 1);

        // XP of each entry, and the entry with the widest footprint as placed.
        float totalXp = 0, biggestXp = 0, biggestWidth = 0;
        const JsonUnit* biggest = nullptr;
        for (const JsonUnit& u : entries) {
            GameObject* go = Prefab::Instantiate(bonus ? "MoneyItems/" + u.unitID : "Armies/" + u.unitID);
            float xp = 0, scale = u.scale;
            if (auto* unit = go->GetComponent<Unit>()) {
                xp = unit->Stats->Xp;
                scale *= unit->Stats->FixScale;
            } else {
                xp = go->GetComponent<MoneyItem>()->CollectXp();
            }
            go->transform()->setLocalScale(Vector3(scale));
            RunFrames(1);
            const float width = Footprint(go);
            world->DestroyImmediate(go);
            totalXp += xp;
            if (width > biggestWidth) {
                biggestWidth = width;
                biggestXp = xp;
                biggest = &u;
            }
        }
        ASSERT_NE(biggest, nullptr) << name;
        const float share = level == 1 ? 1.0f : upgraded ? 0.9f : 0.6f;
        const float size = SizeAfter(share * (totalXp - biggestXp), start);
        EXPECT_TRUE(FallsThrough(*biggest, bonus, size))
            << name << ": " << biggest->unitID << " x" << biggest->scale
            << " does not drop through a hole of " << size;
    }
}

// Prizes laid out to be grown into: too big for the hole a round starts with.
TEST_F(HoleFitTest, PrizesWaitForGrowth) {
    struct Case {
        const char* level;
        const char* unitID;
    } cases[] = {{"Level01", "Canon"}, {"Level03", "Tank"}, {"Level05", "Tank"}, {"Level06", "ChestGold"}};
    for (const Case& c : cases) {
        auto text = Resources::LoadText(std::string("LevelDatas/") + c.level);
        ASSERT_TRUE(text) << c.level;
        JsonLevel layout = JsonLevel::Parse(*text, c.level);
        const bool bonus = !layout.moneyItems.empty();
        const auto& entries = bonus ? layout.moneyItems : layout.jsonUnits;
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const JsonUnit& u) { return u.unitID == c.unitID; });
        ASSERT_NE(it, entries.end()) << c.level << " has no " << c.unitID;
        const float start = dm->GetStartSize(bonus ? setting->levelSizeForBonus : 1);
        EXPECT_FALSE(FallsThrough(*it, bonus, start))
            << c.level << ": " << c.unitID << " already fits the starting hole";
    }
}

}  // namespace
