// The camera switch by id and the battle shake: a small rig of virtual cameras under a
// brain, and the real gameplay scene's battle set-up.
#include "GameplayScene.h"
#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/VirtualCamera.h"
#include "game/battle/projectile/Damagers.h"
#include "game/data/Profile.h"
#include "game/flow/CameraManager.h"
#include "game/flow/CameraShaker.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"

using namespace engine;

namespace {

// A rig built by hand, so each test decides which ids exist and in which order the manager lists
// them. The brain cuts instead of blending, so a switch shows up in Live() after a single frame.
class CameraManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto* go = Create("Main Camera");
        go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        brain->defaultBlend = {CameraBlendStyle::Cut, 0};
    }
    // Both components sit on one object: switching that object off takes the virtual camera from
    // the brain, and Live() gets from the virtual camera back to its GameCamera through it.
    GameCamera* Shot(const char* name, CameraID id) {
        GameObject* go = Create(name);
        go->AddComponent<VirtualCamera>();
        auto* camera = go->AddComponent<GameCamera>();
        camera->id = id;
        return camera;
    }
    // The manager is created after its cameras are listed, as the scene builds it.
    CameraManager* Manager(std::vector<GameCamera*> list, CameraID start) {
        GameObject* go = Create("Cameras");
        // Kept inactive until the list and startCamera are filled in, so that the manager comes to
        // life with both in place.
        go->SetActive(false);
        auto* m = go->AddComponent<CameraManager>();
        for (GameCamera* c : list) m->cameras.emplace_back(c);
        m->startCamera = start;
        go->SetActive(true);
        return m;
    }
    static bool On(const GameCamera* c) { return c->gameObject()->activeSelf(); }
    // Null when the brain has no live camera, or when the live one carries no GameCamera.
    GameCamera* Live() const {
        VirtualCamera* v = brain->activeVirtualCamera();
        return v ? v->GetComponent<GameCamera>() : nullptr;
    }
    CameraBrain* brain = nullptr;
};

// Two cameras share the Battle id, so one switch has to leave both on while the other two go off.
// ActiveCamera also records the id it leaves, and BackToLastCamera swaps the pair:
// Battle/FarBattle becomes FarBattle/Battle, and a second call swaps it back.
TEST_F(CameraManagerTest, OnlyTheCamerasOfTheAskedIdStayOnAndTheBrainGoesLiveOnOne) {
    GameCamera* hole = Shot("Hole", CameraID::Hole);
    GameCamera* far = Shot("FarBattle", CameraID::FarBattle);
    GameCamera* battleA = Shot("BattleA", CameraID::Battle);
    GameCamera* battleB = Shot("BattleB", CameraID::Battle);
    CameraManager* m = Manager({hole, far, battleA, battleB}, CameraID::FarBattle);
    RunFrames(1);
    EXPECT_EQ(m->currentCamera, CameraID::FarBattle);
    EXPECT_TRUE(On(far));
    EXPECT_FALSE(On(hole) || On(battleA) || On(battleB));
    EXPECT_EQ(Live(), far);

    m->ActiveCamera(CameraID::Battle);
    RunFrames(1);
    EXPECT_TRUE(On(battleA) && On(battleB));
    EXPECT_FALSE(On(hole) || On(far));
    EXPECT_EQ(m->currentCamera, CameraID::Battle);
    EXPECT_EQ(m->lastActiveCamera, CameraID::FarBattle);
    // Compared by id and not by pointer, because either of the two battle cameras may be the live
    // one.
    EXPECT_EQ(Live()->ID(), CameraID::Battle);

    // Back and forth between the last two.
    m->BackToLastCamera();
    RunFrames(1);
    EXPECT_EQ(m->currentCamera, CameraID::FarBattle);
    EXPECT_EQ(m->lastActiveCamera, CameraID::Battle);
    EXPECT_EQ(Live(), far);
    m->BackToLastCamera();
    EXPECT_EQ(m->currentCamera, CameraID::Battle);
    EXPECT_EQ(m->lastActiveCamera, CameraID::FarBattle);
}

// Traced: the start gives Hole, the first call makes FarBattle current with Hole as last. The
// Battle call finds no match, so it turns everything off and leaves current alone, yet still
// copies current into last. Both are then FarBattle, which is why going back turns the far camera
// on and not the hole one.
TEST_F(CameraManagerTest, AnIdNoCameraHasTurnsEveryCameraOffAndKeepsTheCurrentId) {
    GameCamera* hole = Shot("Hole", CameraID::Hole);
    GameCamera* far = Shot("FarBattle", CameraID::FarBattle);
    CameraManager* m = Manager({hole, far}, CameraID::Hole);
    m->ActiveCamera(CameraID::FarBattle);
    m->ActiveCamera(CameraID::Battle);  // no battle camera in this rig
    EXPECT_FALSE(On(hole) || On(far));
    EXPECT_EQ(m->currentCamera, CameraID::FarBattle);
    EXPECT_EQ(m->lastActiveCamera, CameraID::FarBattle);
    // The way back finds the far camera again.
    m->BackToLastCamera();
    EXPECT_TRUE(On(far));
    EXPECT_FALSE(On(hole));
    EXPECT_EQ(m->currentCamera, CameraID::FarBattle);
}

// The shake is a step and not a curve: the amplitude keeps its full value until the timer reaches
// zero, then drops to 0 in one go. Two shakers exist here to show which of them owns the instance.
TEST_F(CameraManagerTest, AShakeStopsAtOnceWhenItsTimeIsUpAndANewOneReplacesIt) {
    GameObject* shotGo = Create("Battle");
    auto* shot = shotGo->AddComponent<VirtualCamera>();
    shot->noiseAmplitude = 2;  // whatever the scene left there is stilled at start
    GameObject* go = Create("Shake");
    go->SetActive(false);
    auto* shaker = go->AddComponent<CameraShaker>();
    shaker->virtualCamera = shot;
    go->SetActive(true);
    auto* second = Create("Shake2")->AddComponent<CameraShaker>();
    EXPECT_EQ(CameraShaker::Instance(), shaker) << "the first shaker keeps the instance";
    RunFrames(1);
    EXPECT_EQ(shot->noiseAmplitude, 0);

    shaker->ShakeCamera(5, 0.5f);
    EXPECT_EQ(shot->noiseAmplitude, 5);
    RunFor(0.3);
    EXPECT_EQ(shot->noiseAmplitude, 5) << "no fade while the shake runs";
    // 0.5 s less the 0.3 s just run; the tolerance leaves room for whole frames.
    EXPECT_NEAR(shaker->_shakeTimer, 0.2f, 0.02f);

    shaker->ShakeCamera(3, 0.2f);  // replaces the 0.2 s left of the first
    EXPECT_EQ(shot->noiseAmplitude, 3);
    EXPECT_FLOAT_EQ(shaker->_time, 0.2f);
    // 0.15 s is still inside the new 0.2 s, and the next 0.07 s makes 0.22 s, just past it. Had
    // the times been added up, the shake would still be running at that point.
    RunFor(0.15);
    EXPECT_EQ(shot->noiseAmplitude, 3);
    RunFor(0.07);
    EXPECT_EQ(shot->noiseAmplitude, 0) << "back to still as soon as the timer runs out";
    EXPECT_LE(shaker->_shakeTimer, 0);

    // A shake stands still with game time.
    shaker->ShakeCamera(4, 0.1f);
    Time::setTimeScale(0);
    // Five times the length of the shake, so a timer on real time would have ended it here.
    RunFor(0.5);
    EXPECT_EQ(shot->noiseAmplitude, 4);
    Time::setTimeScale(1);
    RunFor(0.15);
    EXPECT_EQ(shot->noiseAmplitude, 0);

    // Destroying the owner clears the instance. The second shaker is still alive at this point but
    // does not move up into its place.
    world->DestroyImmediate(go);
    EXPECT_EQ(CameraShaker::Instance(), nullptr);
    (void)second;
}

// ---------------------------------------------------------------------------- the real scene
class SceneCameraTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        ASSERT_TRUE(testing_support::LoadGameplayToMenu(*world, 1));
    }
    static CameraManager* Cameras() { return GameController::Instance()->CameraManager.get(); }
    // Follows the brain and not the manager's own record, so a test can tell the camera that was
    // asked for from the one that is really shown. The -1 stands for no live camera and spares a
    // null dereference.
    CameraID LiveId() {
        CameraBrain* brain = world->FindObjectOfType<CameraBrain>();
        VirtualCamera* v = brain ? brain->activeVirtualCamera() : nullptr;
        GameCamera* c = v ? v->GetComponent<GameCamera>() : nullptr;
        return c ? c->ID() : static_cast<CameraID>(-1);
    }
};

// The manager's id changes first and the brain follows when it next runs, hence the single frame
// before each LiveId() check. The waits are bounded by 600 frames, so a switch that never comes
// fails instead of hanging.
TEST_F(SceneCameraTest, TheBattleSetUpGoesFarThenCloseHalfASecondLater) {
    ASSERT_NE(Cameras(), nullptr);
    EXPECT_EQ(Cameras()->currentCamera, CameraID::Hole);
    EXPECT_EQ(LiveId(), CameraID::Hole);

    GameController::Instance()->ChangeState(GameState::BetwenningHoleAndBattle);
    ASSERT_TRUE(RunUntil([] { return Cameras()->currentCamera == CameraID::FarBattle; }, 600));
    // Game time at the switch to the far shot. The frame run after it counts towards the 0.5 s, as
    // both ends are read from the same clock.
    const double farAt = Time::time();
    RunFrames(1);
    EXPECT_EQ(LiveId(), CameraID::FarBattle);
    EXPECT_EQ(Cameras()->lastActiveCamera, CameraID::Hole);
    ASSERT_TRUE(RunUntil([] { return Cameras()->currentCamera == CameraID::Battle; }, 600));
    EXPECT_NEAR(Time::time() - farAt, 0.5, 0.05);
    RunFrames(1);
    EXPECT_EQ(LiveId(), CameraID::Battle);
    EXPECT_EQ(Cameras()->lastActiveCamera, CameraID::FarBattle);
    // Every camera in the list is checked both ways: on if it has the Battle id, off otherwise.
    for (const auto& c : Cameras()->cameras)
        EXPECT_EQ(c->gameObject()->activeSelf(), c->ID() == CameraID::Battle) << EnumName(c->ID());
}

// The far shot is taken behind the cover, so the cover lifts on it; the move to the close shot
// then ends within the 2 s the introduction waits, before the battle screen comes in.
TEST_F(SceneCameraTest, TheCoverLiftsOnTheFarShotAndTheCloseShotIsReachedWithinTheWait) {
    CameraBrain* brain = world->FindObjectOfType<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    // The first listed camera with the id, or null if there is none.
    auto shot = [&](CameraID id) -> VirtualCamera* {
        for (const auto& c : Cameras()->cameras)
            if (c->ID() == id) return c->GetComponent<VirtualCamera>();
        return nullptr;
    };
    // A distance under 0.05 counts as the same place, so tiny differences in position do not fail
    // the test.
    auto near = [](const Vector3& a, const Vector3& b) { return Distance(a, b) < 0.05f; };
    GameController::Instance()->ChangeState(GameState::BetwenningHoleAndBattle);
    ASSERT_TRUE(RunUntil([] { return Cameras()->currentCamera == CameraID::FarBattle; }, 600));
    RunFrames(1);
    // No blend may lead into the far shot: one frame after the switch the output already has to
    // stand at its position.
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(near(brain->outputState().position, shot(CameraID::FarBattle)->state().position))
        << "the view is the far shot as soon as the cover lifts";

    ASSERT_TRUE(RunUntil([] { return Cameras()->currentCamera == CameraID::Battle; }, 600));
    RunFrames(1);
    EXPECT_TRUE(brain->isBlending()) << "the far shot moves in to the close one";
    // With the frame before it this stays just under the 2 s wait, so a blend of 2 s or longer
    // would still be running and fail the next check.
    RunFor(1.9);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(near(brain->outputState().position, shot(CameraID::Battle)->state().position));
}

// Goes through the real damage code: ApplyDamage has to reach the shaker's instance by itself, as
// the test never calls ShakeCamera. The amplitude is read at once, before a frame runs.
TEST_F(SceneCameraTest, TheAreaBlastShakesTheBattleCamera) {
    CameraShaker* shaker = CameraShaker::Instance();
    ASSERT_NE(shaker, nullptr);
    ASSERT_TRUE(shaker->virtualCamera);
    ASSERT_NE(shaker->virtualCamera->GetComponent<GameCamera>(), nullptr);
    EXPECT_EQ(shaker->virtualCamera->GetComponent<GameCamera>()->ID(), CameraID::Battle);
    GameObject* go = Create("Blast");
    go->AddComponent<UnitAoeDamageBehaviour>()->ApplyDamage(Vector3(0, 0, 0));
    EXPECT_EQ(shaker->virtualCamera->noiseAmplitude, 3);
    EXPECT_FLOAT_EQ(shaker->_time, 0.2f);
    // 0.05 s more than the 0.2 s shake, enough for the timer to run out.
    RunFor(0.25);
    EXPECT_EQ(shaker->virtualCamera->noiseAmplitude, 0);
}

}  // namespace
