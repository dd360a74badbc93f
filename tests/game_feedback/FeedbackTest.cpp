/*
 * Checks what the player sees when units fight: health bars, ground shadows, damage numbers and
 * the white hit flash. Most tests spawn a real unit prefab in battle mode, hurt it with TakeDamage
 * and read the result from the feedback component, which hears of the hit through events and not
 * from the test. Effects that follow a unit or camera need a frame to run before they are read,
 * while damage shows up within the call.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/feedback/DamageTextSpawn.h"
#include "game/battle/feedback/HealthBar.h"
#include "game/battle/feedback/ShadowManager.h"
#include "game/battle/feedback/TextDamageManager.h"
#include "game/battle/feedback/UnitHitEffect.h"
#include "game/level/Pool.h"
#include "game/level/PoolManager.h"

using namespace engine;

namespace {

class FeedbackTest : public testing_support::WorldTest {
protected:
    // The unit is put in place before it enters battle mode, which is also what shows its health
    // bar.
    Unit* Spawn(const std::string& path, Vector3 at = {0, 0, 0}) {
        GameObject* go = Prefab::Instantiate(path);
        go->transform()->setPosition(at);
        auto* u = go->GetComponent<Unit>();
        u->SetMode(Unit::Mode::Battle);
        return u;
    }
    // Inactive children are searched too, so a bar that has been hidden can still be found.
    static HealthBar* Bar(Unit* u) { return u->GetComponentInChildren<HealthBar>(true); }
    GameObject* UiHolder() {
        GameObject* canvas = Create("Canvas");
        canvas->AddComponent<Canvas>();
        return CreateUIObject("Holder", canvas->transform());
    }
};

TEST_F(FeedbackTest, AHealthBarShowsInBattleFollowsItsOwnUnitAndGoesWhenItsHealthIsGone) {
    Unit* a = Spawn("Armies/LaMa");
    Unit* b = Spawn("Enemies/LaMaEnemy", {3, 0, 0});
    HealthBar* bar = Bar(a);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());  // shown by the battle mode
    // The fill shrinks by its scale, so the full width has to be read before the first hit.
    const float fullWidth = bar->fillImage->localScale().x;

    // Every listening bar hears of every hit and must pick out its own unit's; this one leaves b
    // at 110 of 140.
    b->TakeDamage(30, DamageData{});  // another unit's hit
    EXPECT_EQ(bar->fillAmount(), 1);
    // 140 less 35 is 105, and 105 / 140 is 0.75.
    a->TakeDamage(35, DamageData{});  // 140 health
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(bar->fillImage->localScale().x, fullWidth * 0.75f);
    // Flush left: the fill's left edge stays where the full bar's was.
    EXPECT_NEAR(bar->fillImage->localPosition().x - bar->fillImage->localScale().x / 2, -fullWidth / 2,
                1e-5f);

    // Far more damage than the 105 health left: the fill must stop at zero and not turn negative.
    a->TakeDamage(1000, DamageData{});
    EXPECT_EQ(bar->fillAmount(), 0);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Hidden bars stop listening; the other unit's is still heard.
    EXPECT_EQ(HealthBar::listeningCount(), 1);
    b->TakeDamage(65, DamageData{});
    // The two hits on b add up, 30 and 65, leaving 45 of 140.
    EXPECT_FLOAT_EQ(Bar(b)->fillAmount(), (140 - 95) / 140.0f);
}

TEST_F(FeedbackTest, AHealthBarTurnsToFaceTheCamera) {
    GameObject* cam = Create("Camera");
    cam->AddComponent<Camera>();
    cam->transform()->setEulerAngles(Vector3(50, 0, 0));
    Unit* a = Spawn("Armies/Ninja");
    a->transform()->setEulerAngles(Vector3(0, 130, 0));
    RunFrames(1);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Above 0.9999 the two differ by less than about two degrees.
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), cam->transform()->rotation())), 0.9999f);
    // The unit turns on (the bar itself untouched), and then the camera: it faces it again each time.
    a->transform()->setEulerAngles(Vector3(0, 20, 0));
    RunFrames(1);
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), cam->transform()->rotation())), 0.9999f);
    cam->transform()->setEulerAngles(Vector3(35, 10, 0));
    RunFrames(1);
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), cam->transform()->rotation())), 0.9999f);

    // The main camera changes hands, and then goes: the bar follows whichever is main now.
    GameObject* other = Create("Other camera");
    // The first camera is main without this tag as long as it is alone; a tagged one takes over
    // from it.
    other->tag = "MainCamera";
    other->AddComponent<Camera>();
    other->transform()->setEulerAngles(Vector3(20, -70, 0));
    RunFrames(1);
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), other->transform()->rotation())), 0.9999f);
    world->Destroy(other);
    // Two frames give the destroyed camera time to go and the bar time to turn back to the first
    // one.
    RunFrames(2);
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), cam->transform()->rotation())), 0.9999f);
    // The first camera still exists but is switched off, so the bar must not hold on to it.
    cam->GetComponent<Camera>()->setEnabled(false);
    GameObject* third = Create("Third camera");
    third->AddComponent<Camera>();
    third->transform()->setEulerAngles(Vector3(10, 160, 0));
    RunFrames(1);
    EXPECT_GT(std::abs(glm::dot(Bar(a)->transform()->rotation(), third->transform()->rotation())), 0.9999f);
}

TEST_F(FeedbackTest, ShadowsFollowTheirUnitsAndShrinkWithHeight) {
    // Two pooled shadows are enough, because only two units are announced in this test.
    Prefab::InstantiateJson(Json::parse(R"({"name": "Pools", "components": [{"type": "PoolManager"}],
        "children": [{"name": "ShadowPool", "components": [
            {"type": "Pool", "ID": "Shadow", "objectToPool": "Effects/Shadow", "amountToPool": 2}]}]})"));
    auto* shadows = Create("Feedback")->AddComponent<ShadowManager>();

    Unit* a = Spawn("Armies/Ninja", {2, 0, 5});
    // Spawning does not announce a unit to the shadows, so the test raises the event itself.
    BattleManager::OnUnitAdded.Invoke(a);
    BattleManager::OnUnitAdded.Invoke(a);  // joining twice still makes one shadow
    EXPECT_EQ(shadows->shadowDic().size(), 1u);
    RunFrames(1);
    Transform* s = shadows->ShadowOf(a);
    ASSERT_TRUE(s);
    const float ground = a->Stats->ShadowScale;
    EXPECT_EQ(s->position(), Vector3(2, 0, 5));
    EXPECT_FLOAT_EQ(s->localScale().x, ground);

    // A ragdoll thrown 50 up: half size, still under it on the ground.
    a->transform()->setPosition(Vector3(-1, 50, 4));
    RunFrames(1);
    EXPECT_EQ(s->position(), Vector3(-1, 0, 4));
    // Scale 1 on the ground and half at 50 fit a loss of one hundredth per unit of height. At 150
    // that would give minus a half, so the scale has to be held at zero, as checked below.
    EXPECT_FLOAT_EQ(s->localScale().x, ground * 0.5f);
    a->transform()->setPosition(Vector3(-1, 150, 4));
    RunFrames(1);
    EXPECT_EQ(s->localScale().x, 0);

    // A unit destroyed outright (a scene change, no death) is skipped, and the rest go on.
    Unit* b = Spawn("Armies/Ninja", {6, 0, 6});
    BattleManager::OnUnitAdded.Invoke(b);
    RunFrames(1);
    Transform* sb = shadows->ShadowOf(b);
    ASSERT_TRUE(sb);
    world->Destroy(b->gameObject());
    RunFrames(1);
    for (int i = 0; i < 8; ++i) Spawn("Armies/Ninja", {9, 0, 9});  // may take b's memory
    a->transform()->setPosition(Vector3(3, 0, 3));
    RunFrames(2);
    EXPECT_EQ(s->position(), Vector3(3, 0, 3));
    // Had the entry of the destroyed unit been matched to a new one at the same address, this
    // shadow would have jumped to (9, 0, 9).
    EXPECT_EQ(sb->position(), Vector3(6, 0, 6));
    // The destroyed unit's entry is still in the map, so the single entry left after the next step
    // is that one.
    EXPECT_EQ(shadows->shadowDic().size(), 2u);

    // The shadow is switched off and not destroyed, so s can still be read after its unit has been
    // dropped.
    Unit::OnDeactive.Invoke(a);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(shadows->ShadowOf(a), nullptr);
    EXPECT_EQ(shadows->shadowDic().size(), 1u);
}

TEST_F(FeedbackTest, EveryHitShowsItsDamageAndABusyBattleReusesNumbers) {
    auto* spawn = UiHolder()->AddComponent<DamageTextSpawn>();
    spawn->damageText = PrefabRef("UI/DamageNumber");
    // Seven hits follow in all without a frame between them, but no more than three numbers may be
    // made; later hits take over numbers already in use.
    spawn->capacity = 3;
    Unit* a = Spawn("Armies/Viking");
    a->TakeDamage(17, DamageData{});
    ASSERT_EQ(spawn->numbers().made(), 1);
    auto* shown = spawn->GetComponentInChildren<FloatingNumber>();
    ASSERT_TRUE(shown && shown->isShowing());
    EXPECT_EQ(shown->text->text, "17");

    for (int i = 0; i < 6; ++i) a->TakeDamage(1, DamageData{});
    EXPECT_EQ(spawn->numbers().made(), 3);
    RunFor(1.0);  // all have risen and gone
    EXPECT_FALSE(shown->isShowing());
    // With all three free again, this hit must take one of them and not make a fourth.
    a->TakeDamage(2, DamageData{});
    EXPECT_EQ(spawn->numbers().made(), 3);
}

TEST_F(FeedbackTest, TheRidingNumbersFollowTheUnitHit) {
    auto* mgr = UiHolder()->AddComponent<TextDamageManager>();
    mgr->hitDamageNumber = PrefabRef("UI/DamageNumber");
    Unit* a = Spawn("Armies/Ninja");
    a->TakeDamage(5, DamageData{});
    EXPECT_EQ(mgr->numbers().made(), 1);
    // While its object is off the manager must not react to hits, and switching it on again must
    // not replay them. No frame runs in between, so the first number has had no time to finish and
    // be reused.
    mgr->gameObject()->SetActive(false);
    a->TakeDamage(5, DamageData{});
    a->TakeDamage(5, DamageData{});
    mgr->gameObject()->SetActive(true);
    EXPECT_EQ(mgr->numbers().made(), 1);
}

TEST_F(FeedbackTest, AOneOffModelFlashesWhiteOnEachHitThroughItsTemplateHook) {
    Unit* boss = Spawn("Armies/BossRobot");
    auto* flash = boss->GetComponentInChildren<UnitHitEffect>();
    ASSERT_TRUE(flash);
    // The flash is a property set on the model's renderer, so the renderer is looked up below the
    // animator and not on the whole unit, which also carries a health bar.
    auto* r = boss->GetComponentInChildren<ModelAnimator>()->GetComponentInChildren<MeshRenderer>();
    MaterialPropertyBlock b;
    boss->TakeDamage(10, DamageData{});
    // The block is filled on request, so it has to be fetched again after the frames below to see
    // the new value.
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_HitIntensity"), 1);
    // The flash is at full strength as soon as TakeDamage returns, and two frames later it must be
    // gone.
    RunFrames(2);
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_HitIntensity"), 0);
}

}  // namespace
