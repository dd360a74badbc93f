#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "../anim/AnimTestSupport.h"
#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/NoAnimator.h"
#include "game/battle/animation/ShaderAnimator.h"
#include "game/battle/animation/SimpleAnimator.h"
#include "game/battle/animation/UnitMaterialBaker.h"

using namespace engine;

namespace {

// A one-part figure: a 1 s attack loop with its hit moment at 0.5 s; idle and the rest do
// nothing much.
const char* kClips = R"({
  "clips": {
    "Idle":    {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 0, 0, 0], [1, 0, 0, 0]]}]},
    "Walk":    {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 0, 1, 0], [1, 0, 1, 0]]}]},
    "Attack":  {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 0, 0, 0], [1, 1, 0, 0]]}],
                "events": [{"time": 0.5, "name": "Atk"}]},
    "Dead":    {"length": 0.5, "tracks": [{"parts": ["."], "rotation": [[0, 0, 0, 0], [0.5, -90, 0, 0]]}]},
    "Victory": {"length": 1, "loop": true, "tracks": [{"parts": ["Arm"], "position": [[0, 0, 2, 0], [1, 0, 2, 0]]}]}
  }})";

class AnimatorTest : public testing_support::WorldTest {
protected:
    template <class A>
    A* Model() {
        GameObject* model = Create("Model");
        GameObject* arm = Create("Arm", model->transform());
        arm->AddComponent<MeshFilter>();
        arm->AddComponent<MeshRenderer>();
        auto* player = model->AddComponent<AnimationPlayer>();
        player->clips = anim_test::SetFromJson(kClips);
        auto* a = model->AddComponent<A>();
        a->OnAttackEvent.AddListener([this] { ++hits; });
        return a;
    }
    static float Intensity(const ModelAnimator* a) {
        MaterialPropertyBlock b;
        a->GetComponentInChildren<MeshRenderer>()->GetPropertyBlock(b);
        return b.GetFloat("_HitIntensity");
    }
    int hits = 0;
};

TEST_F(AnimatorTest, AShaderAnimatedUnitFrozenInItsAttackResumesAtItsAttackSpeed) {
    auto* a = Model<ShaderAnimator>();
    AnimationPlayer* p = a->animator.get();
    a->SetAttackSpeed(2);
    a->PlayAttack();
    EXPECT_TRUE(a->IsAttacking);
    RunFor(0.2);  // 0.4 s of clip time
    const float t = p->Time();
    EXPECT_NEAR(t, 0.4f, 0.04f);

    a->Freeze();
    RunFor(1.0);
    EXPECT_EQ(p->Time(), t);
    EXPECT_EQ(hits, 0);

    a->UnFreeze();
    EXPECT_EQ(p->speed, 2);
    RunFor(0.1);  // the hit moment at 0.5 comes a twentieth of a second later
    EXPECT_EQ(hits, 1);
    // A win or death on the way does not change what a thaw restores.
    a->PlayWin();
    a->Freeze();
    a->UnFreeze();
    EXPECT_EQ(p->speed, 2);
    a->PlayIdle();
    a->Freeze();
    a->UnFreeze();
    EXPECT_EQ(p->speed, 1);
}

TEST_F(AnimatorTest, TheAttackRaisesItsHitMomentEachTurnAndItsEndClearsIsAttacking) {
    auto* a = Model<ShaderAnimator>();
    a->PlayAttack();
    RunFor(0.6);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(a->IsAttacking);
    RunFor(0.5);
    EXPECT_FALSE(a->IsAttacking);
    RunFor(1.0);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(a->currentAnimation, "Attack");
}

// A walker asks for its walk every frame and the repeat skips the player; whatever changed
// the player meanwhile must still be undone by the next ask, as a full request would.
TEST_F(AnimatorTest, ARepeatedWalkKeepsItsPlaceAndFollowsChangesMadeBehindTheAnimator) {
    auto* a = Model<ShaderAnimator>();
    AnimationPlayer* p = a->animator.get();
    a->PlayWalk();
    RunFor(0.3);
    a->PlayWalk();
    EXPECT_EQ(p->CurrentClip(), "Walk");
    EXPECT_NEAR(p->Time(), 0.3f, 0.04f);

    const std::shared_ptr<AnimationSet> set = p->clips;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"another clip", [&] { p->CrossFade("Idle", 0.1f); }},
        {"stopped", [&] { p->Stop(); }},
        {"set rebound", [&] { p->clips = anim_test::SetFromJson(kClips); }},
        {"frozen", [&] { a->Freeze(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        a->PlayWalk();
        change();
        RunFrames(1);
        a->PlayWalk();
        EXPECT_EQ(p->CurrentClip(), "Walk");
        EXPECT_EQ(p->speed, 1);
        RunFrames(2);
        EXPECT_GT(p->Time(), 0.0f);
    }
    // After an attack, the walk is asked of the player again.
    a->PlayAttack();
    EXPECT_EQ(p->CurrentClip(), "Attack");
    a->PlayWalk();
    EXPECT_EQ(p->CurrentClip(), "Walk");
    EXPECT_EQ(a->currentAnimation, "Walk");

    // The player goes first: the animator neither crashes nor keeps a pointer into it.
    world->Destroy(p);
    RunFrames(1);
    a->PlayWalk();
    a->PlayIdle();
    EXPECT_EQ(a->animator.get(), nullptr);
}

TEST_F(AnimatorTest, ANoAnimatorNeverRaisesTheHitMoment) {
    GameObject* go = Create("Model");
    auto* a = go->AddComponent<NoAnimator>();
    a->OnAttackEvent.AddListener([this] { ++hits; });
    a->PlayAttack();
    a->PlayWalk();
    a->PlayAttack();
    RunFor(5);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(a->IsAttacking);
    EXPECT_EQ(a->Type(), AnimatorType::No);
}

TEST_F(AnimatorTest, ASecondHitWithinTheFlashRestartsIt) {
    auto* a = Model<ShaderAnimator>();
    RunFrames(1);
    // The flash is 0.05 s, three 1/60 s frames.
    a->HitEffect();
    EXPECT_EQ(Intensity(a), 0.5f);
    RunFrames(2);
    a->HitEffect();
    RunFrames(2);  // past the first flash's end
    EXPECT_EQ(Intensity(a), 0.5f);
    RunFrames(1);
    EXPECT_EQ(Intensity(a), 0);
}

TEST_F(AnimatorTest, GreyGoesOnThePropertyBlockAndLeavesTheSharedMaterial) {
    auto* a = Model<ShaderAnimator>();
    auto shared = std::make_shared<Material>(MaterialShader::Lit, Color(0, 0, 1, 1));
    auto* r = a->GetComponentInChildren<MeshRenderer>();
    r->setSharedMaterial(shared);
    a->MakeGrayScale();
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_GrayScale"), 1);
    EXPECT_TRUE(b.GetTexture("_BaseMap"));
    EXPECT_EQ(r->sharedMaterial(), shared);
    EXPECT_EQ(shared->GetFloat("_GrayScale"), 0);
}

TEST_F(AnimatorTest, SimpleAnimatorEndsItsAttackWithALogLineAndPlaysAtTheUnitsSpeed) {
    auto* a = Model<SimpleAnimator>();
    a->PlayAttack();  // no unit above it: only the flag
    EXPECT_TRUE(a->IsAttacking);
    EXPECT_NE(a->animancer->CurrentClip(), "Attack");
    RunFor(3);
    EXPECT_EQ(hits, 0);

    a->animancer->CrossFade("Attack", SimpleAnimator::fadeDuration);
    RunFor(1.05);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(a->IsAttacking);
    EXPECT_TRUE(log.Contains("end attack"));
    // Frozen, the player is off: no hit moments.
    a->Freeze();
    RunFor(2);
    EXPECT_EQ(hits, 1);
    a->UnFreeze();
    RunFor(1);
    EXPECT_EQ(hits, 2);
}

// Real unit templates: one kind on both sides.
class BakerTest : public testing_support::WorldTest {
protected:
    std::vector<Material*> Materials(GameObject* unit) {
        std::vector<Material*> out;
        for (auto* r : unit->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->GetComponentInParent<ShaderAnimator>(true))
                out.push_back(r->sharedMaterial().get());
        return out;
    }
};

TEST_F(BakerTest, UnitsOfOneKindAndSideShareMaterialsAndTheOtherSideGetsItsOwn) {
    GameObject* holder = Create("Controller");
    auto* baker = holder->AddComponent<UnitMaterialBaker>();
    baker->templateMeshMaterial = std::make_shared<Material>(MaterialShader::Lit);
    baker->templateMeshMaterial->SetFloat("_Baked", 1);

    GameObject* a1 = Prefab::Instantiate("Armies/Ninja");
    GameObject* a2 = Prefab::Instantiate("Armies/Ninja");
    GameObject* e1 = Prefab::Instantiate("Enemies/NinjaEnemy");
    const auto sourceColour = a1->GetComponentInChildren<MeshRenderer>()->sharedMaterial()->color;
    for (GameObject* u : {a1, a2, e1}) baker->Bake(u->GetComponent<Unit>());

    const auto m1 = Materials(a1), m2 = Materials(a2), me = Materials(e1);
    ASSERT_FALSE(m1.empty());
    EXPECT_EQ(m1, m2);
    for (size_t i = 0; i < m1.size() && i < me.size(); ++i) EXPECT_NE(m1[i], me[i]) << i;
    // Copies of the template that keep the model's colours.
    EXPECT_EQ(m1[0]->GetFloat("_Baked"), 1);
    EXPECT_EQ(m1[0]->color, sourceColour);
    EXPECT_EQ(baker->armyMaterialDic.count("Ninja"), 1u);
    EXPECT_EQ(baker->enemyMaterialDic.count("Ninja"), 1u);

    // A hit on one lights it alone.
    a1->GetComponentInChildren<ShaderAnimator>()->HitEffect();
    MaterialPropertyBlock b;
    a2->GetComponentInChildren<MeshRenderer>()->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_HitIntensity"), 0);
    a1->GetComponentInChildren<MeshRenderer>()->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_HitIntensity"), 0.5f);
    EXPECT_EQ(m1[0]->GetFloat("_HitIntensity"), 0);
}

}  // namespace

namespace {

// Every shipped unit template: an animator whose set has the clips the unit asks for, an
// attack with its hit moment, and no part named that no figure of the set has.
class TemplateTest : public testing_support::WorldTest {};

TEST_F(TemplateTest, EveryUnitTemplateAnimatesWithAHitMoment) {
    // Sets extend each other and serve several figures: a part is a typo when no figure has it.
    std::set<std::string> named, found;
    int units = 0;
    for (const char* folder : {"Armies", "Enemies"})
        for (const std::string& path : Resources::List(folder)) {
            SCOPED_TRACE(path);
            GameObject* go = Prefab::Instantiate(path);
            if (!go->GetComponent<Unit>()) {
                world->DestroyImmediate(go);
                continue;
            }
            ++units;
            auto* animator = go->GetComponentInChildren<ModelAnimator>(true);
            ASSERT_TRUE(animator);
            ASSERT_NE(animator->Type(), AnimatorType::No);
            auto* player = animator->GetComponent<AnimationPlayer>();
            ASSERT_TRUE(player && player->clips);
            for (const char* clip : {"Idle", "Walk", "Attack", "Dead", "Victory", "Fall"})
                EXPECT_TRUE(player->HasClip(clip)) << clip;
            const BakedClip* attack = player->FindClip("Attack");
            ASSERT_TRUE(attack);
            EXPECT_TRUE(std::any_of(attack->events.begin(), attack->events.end(),
                                    [](const AnimationEvent& e) { return e.name == "Atk"; }));
            EXPECT_FALSE(player->FindClip("Dead")->loop);
            for (const std::string& ch : player->clips->channels()) {
                named.insert(ch);
                if (ch == "." || animator->transform()->Find(ch)) found.insert(ch);
            }
            world->DestroyImmediate(go);
        }
    EXPECT_GT(units, 100);
    for (const std::string& ch : named) EXPECT_TRUE(found.count(ch)) << ch;
}

}  // namespace
