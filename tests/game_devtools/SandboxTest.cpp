/*
 * Loads the sandbox scene and plays it through injected arrow keys, checking that balls fall
 * through the movable opening in the ground and that the walkers get about. The scene fills itself
 * on its first frame, so objects are looked up after that.
 */
#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/devtools/Sandbox.h"
#include "game/flow/GameBootstrap.h"

using namespace engine;

namespace {

class SandboxTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        SceneManager::LoadScene("Sandbox");
    }
};

TEST_F(SandboxTest, BallsDropThroughTheOpeningAndWalkersWalk) {
    RunFrames(1);  // the walkers and balls appear when the scene starts
    auto agents = world->FindObjectsOfType<NavMeshAgent>();
    // The test stops here on a wrong count, as the averages below rely on these agents.
    ASSERT_EQ(agents.size(), 50u);
    std::vector<Vector3> start;
    for (auto* a : agents) start.push_back(a->transform()->position());

    auto* ground = world->FindObjectOfType<SandboxGround>();
    ASSERT_NE(ground, nullptr);
    // Sweep the opening across the ground so balls of every size get a chance to fit.
    Input::InjectKey(KeyCode::RightArrow, true);
    RunFor(1.0);
    Input::InjectKey(KeyCode::RightArrow, false);
    EXPECT_GT(ground->opening.x, 3.0f) << "the arrow keys move the opening";
    RunFor(5.0);

    auto* balls = world->FindObjectOfType<SandboxBalls>();
    ASSERT_NE(balls, nullptr);
    EXPECT_GT(balls->fallen, 0) << "small balls drop through the opening";

    float moved = 0;
    // This adds up straight lines from start to end, not the paths walked; for 50 walkers the sum
    // must pass 100.
    for (size_t i = 0; i < agents.size(); ++i) moved += glm::distance(start[i], agents[i]->transform()->position());
    EXPECT_GT(moved / agents.size(), 2.0f) << "walkers walk between random points";
}

}  // namespace
