/*
 * Runs the Boot scene on the frame loop and checks that its heartbeat log, scale tween and
 * two-phase machine advance with scaled time. The log lines are counted, so an extra beat or state
 * change fails as surely as a missing one.
 */
#include "TestWorld.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "game/flow/Boot.h"

using namespace engine;

namespace {

class BootSceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Content::Install(*world);
        SceneManager::LoadScene("Boot");
    }
};

TEST_F(BootSceneTest, HeartbeatTweenAndMachineRunOnTheFrameLoop) {
    auto* boot = world->Find("Boot");
    ASSERT_NE(boot, nullptr);
    auto* pulse = world->Find("Pulse");
    ASSERT_NE(pulse, nullptr);
    auto* machine = boot->GetComponent<BootMachine>();
    ASSERT_NE(machine, nullptr);

    RunFor(0.3);
    EXPECT_EQ(machine->CurrentState(), BootPhase::Tick);
    EXPECT_GT(pulse->transform()->localScale().x, 1.01f) << "the pulse tween is scaling the cube";

    // 4.6 s in all: four beats, and Tick, Tock, Tick again, so the first entry into Tick counts
    // too.
    RunFor(4.3);
    EXPECT_EQ(log.Count("Boot: heartbeat"), 4);
    EXPECT_EQ(log.Count("Boot change state: Tock"), 1);
    EXPECT_EQ(log.Count("Boot change state: Tick"), 2);
    EXPECT_EQ(boot->GetComponent<BootTick>()->entered, 2);
}

TEST_F(BootSceneTest, HeartbeatHoldsWhileTimeIsScaledToZero) {
    Time::setTimeScale(0);
    RunFor(3);
    EXPECT_EQ(log.Count("Boot: heartbeat"), 0);
}

}  // namespace
