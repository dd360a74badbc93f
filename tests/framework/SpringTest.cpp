/*
 * Checks damped spring motion from the coefficient maths up to the components that apply it. The
 * utility tests compare single steps with an independent closed-form solution, and the Spring test
 * covers the value type built on such steps. The component tests then let SpringComposite move a
 * position, turn it into t and pass t to its appliers, with Probe recording each value. They need
 * a world and running frames, while the maths tests call the functions directly.
 */
#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/Springs/Spring.h"
#include "framework/Springs/SpringComposite.h"
#include "framework/Springs/SpringPosition.h"
#include "framework/Springs/SpringRotate.h"
#include "framework/Springs/SpringScale.h"
#include "framework/Springs/SpringUtils.h"

using namespace engine;
using namespace Tavo;
using testing_support::WorldTest;

namespace {

tDampedSpringMotionParams Coefs(float dt, float w, float z) {
    tDampedSpringMotionParams p;
    SpringUtils::CalcDampedSpringMotionParams(p, dt, w, z);
    return p;
}
bool Same(const tDampedSpringMotionParams& a, const tDampedSpringMotionParams& b) {
    // Exact float equality is intended: inputs that clamp to the same value or take the same
    // branch must give identical coefficients.
    return a.m_posPosCoef == b.m_posPosCoef && a.m_posVelCoef == b.m_posVelCoef &&
           a.m_velPosCoef == b.m_velPosCoef && a.m_velVelCoef == b.m_velVelCoef;
}

// The oscillator's closed-form solution x'' + 2zw x' + w^2 x = 0, in double precision.
void Exact(double x0, double v0, double w, double z, double t, double& x, double& v) {
    // At a damping of 1 both roots coincide, and the other two formulas would divide by zero, so
    // this case needs its own form.
    if (std::fabs(z - 1) < 1e-9) {
        double c = v0 + w * x0;
        x = (x0 + c * t) * std::exp(-w * t);
        v = (c - w * (x0 + c * t)) * std::exp(-w * t);
    } else if (z < 1) {
        // Here a is the damped frequency, and k is chosen so that the speed at t = 0 is v0: k * a
        // - z * w * x0 = v0.
        double a = w * std::sqrt(1 - z * z), k = (v0 + z * w * x0) / a, e = std::exp(-z * w * t);
        x = e * (x0 * std::cos(a * t) + k * std::sin(a * t));
        // Uses the x just computed, which already includes the decay factor e, so the order of
        // these two lines matters.
        v = -z * w * x + e * (-x0 * a * std::sin(a * t) + k * a * std::cos(a * t));
    } else {
        double r = w * std::sqrt(z * z - 1), r1 = -z * w - r, r2 = -z * w + r;
        // The two weights solve c1 + c2 = x0 and c1 * r1 + c2 * r2 = v0.
        double c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
        v = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
    }
}

TEST(SpringUtils, StepMatchesTheClosedFormInEveryBranch) {
    // Dampings 0 and 0.3 oscillate, 1 is critical and 2.5 is overdamped, so each branch of Exact
    // is used.
    for (float z : {0.0f, 0.3f, 1.0f, 2.5f}) {
        for (float dt : {0.016f, 0.1f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "damping " << z << " dt " << dt);
            float pos = 3.0f, vel = 0.5f;  // relative to an equilibrium of 2: x0 = 1
            SpringUtils::UpdateDampedSpringMotion(pos, vel, 2.0f, Coefs(dt, 7.0f, z));
            double x, v;
            Exact(1.0, 0.5, 7.0, z, dt, x, v);
            // Exact works relative to the equilibrium, so 2 is added back. With damping 0 and dt
            // 0.5, x = cos(3.5) + 0.5 / 7 * sin(3.5), about -0.9615, and pos should be about
            // 1.0385.
            EXPECT_NEAR(pos, 2.0 + x, 1e-4);
            EXPECT_NEAR(vel, v, 1e-3);
        }
    }
}

TEST(SpringUtils, DegenerateInputsHoldOrClamp) {
    // At zero frequency there is no spring force, and these coefficients form the identity:
    // position and velocity pass through unchanged.
    const tDampedSpringMotionParams identity = Coefs(0.1f, 0.0f, 0.5f);
    EXPECT_EQ(identity.m_posPosCoef, 1.0f);
    EXPECT_EQ(identity.m_posVelCoef, 0.0f);
    EXPECT_EQ(identity.m_velPosCoef, 0.0f);
    EXPECT_EQ(identity.m_velVelCoef, 1.0f);
    EXPECT_TRUE(Same(Coefs(0.1f, -5.0f, 0.5f), identity));  // negative frequency is 0

    // A zero step leaves the state as it is, whichever branch.
    for (float z : {0.2f, 1.0f, 3.0f}) {
        float pos = 4, vel = -2;
        SpringUtils::UpdateDampedSpringMotion(pos, vel, 1.0f, Coefs(0.0f, 9.0f, z));
        EXPECT_NEAR(pos, 4.0f, 1e-6) << z;
        EXPECT_NEAR(vel, -2.0f, 1e-6) << z;
    }
    // Within 0.0001 of 1 is critical; negative damping is none.
    EXPECT_TRUE(Same(Coefs(0.1f, 6, 1.00005f), Coefs(0.1f, 6, 1.0f)));
    EXPECT_TRUE(Same(Coefs(0.1f, 6, 0.99995f), Coefs(0.1f, 6, 1.0f)));
    // 0.001 away from 1 is ten times the tolerance, so this one must not be treated as critical.
    EXPECT_FALSE(Same(Coefs(0.1f, 6, 1.001f), Coefs(0.1f, 6, 1.0f)));
    EXPECT_TRUE(Same(Coefs(0.1f, 6, -0.7f), Coefs(0.1f, 6, 0.0f)));

    // Undamped: it keeps swinging with the same amplitude.
    float pos = 1, vel = 0, peak = 0;
    auto p = Coefs(0.01f, 10, -1.0f);
    for (int i = 0; i < 2000; ++i) {
        SpringUtils::UpdateDampedSpringMotion(pos, vel, 0, p);
        // Each step advances the phase by 0.01 * 10 = 0.1 radian. The last 199 steps cover about
        // three full swings, and no sample is further than 0.05 radian from a peak, so the true
        // peak is missed by little more than 0.001.
        if (i > 1800) peak = std::max(peak, std::fabs(pos));
    }
    EXPECT_NEAR(peak, 1.0f, 0.01f);
}

TEST(Spring, ChainsSettingsPulsesAndSettlesWithoutClamping) {
    auto s = Tavo::Spring::Spring::Build(0, 1).SetPosition(0).SetFrequency(12).SetDamping(0.3f);
    s.SetTarget(1);
    float highest = 0;
    for (int i = 0; i < 300; ++i) {
        s.OnUpdate(1.0f / 60);
        highest = std::max(highest, s.Pos());
    }
    // Damping 0.3 overshoots by exp(-pi * 0.3 / sqrt(1 - 0.09)), about 0.37, so the peak lies near
    // 1.37 and 1.2 leaves room for sampling at 60 steps a second.
    EXPECT_GT(highest, 1.2f);  // overshoots past the range's maximum
    EXPECT_NEAR(s.Pos(), 1.0f, 1e-3);

    const float before = s.Velocity();
    s.Pulse(5);
    EXPECT_FLOAT_EQ(s.Velocity(), before + 5.0f);
    s.OnUpdate(0.05f);
    // The pulse of 5 carries the settled spring about 0.2 past its target in 0.05 seconds.
    EXPECT_GT(s.Pos(), 1.05f);
    // Many small steps land where one large one does.
    auto a = Tavo::Spring::Spring::Build(0, 1).SetPosition(2);
    // Copied before any update, so both springs start from the same state. Ten steps of 0.01 and
    // one of 0.1 cover the same time, leaving only rounding to tell them apart.
    auto b = a;
    for (int i = 0; i < 10; ++i) a.OnUpdate(0.01f);
    b.OnUpdate(0.1f);
    EXPECT_NEAR(a.Pos(), b.Pos(), 1e-4);
}

// Records every t it is given.
class Probe : public ISpring {
    ENGINE_COMPONENT(Probe)
public:
    std::vector<float> seen;
    void OnValueChangeApply(float t) override { seen.push_back(t); }
};

class SpringCompositeTest : public WorldTest {};

TEST_F(SpringCompositeTest, SetTargetClampsToTheUnitRange) {
    auto* c = Create()->AddComponent<SpringComposite>();
    struct Case {
        float in, out;
    };
    for (Case k : {Case{2, 1}, Case{-1, 0}, Case{0.4f, 0.4f}, Case{1, 1}}) {
        c->SetTarget(k.in);
        EXPECT_FLOAT_EQ(c->targetPos, k.out) << k.in;
    }
}

TEST_F(SpringCompositeTest, PulseFromRestOvershootsBothWaysAndDrivesAppliersInOrder) {
    GameObject* go = Create("Button");
    auto* probe = go->AddComponent<Probe>();
    auto* scale = go->AddComponent<SpringScale>();
    scale->minPos = Vector3(1);
    scale->maxPos = Vector3(2);
    // Kept inactive during setup, so that activation finds the applier list and settings complete.
    go->SetActive(false);
    auto* c = go->AddComponent<SpringComposite>();
    c->springs = {Ref<ISpring>(probe), Ref<ISpring>(scale)};
    c->hitPos = 10;
    // A position away from rest, so that the reset to 0 on activation shows.
    c->pos = 0.7f;
    go->SetActive(true);  // becoming active snaps the appliers to 0
    ASSERT_EQ(probe->seen, (std::vector<float>{0.0f}));
    EXPECT_EQ(c->pos, 0.0f);

    c->Pulse();
    RunFor(4.0);
    float maxT = *std::max_element(probe->seen.begin(), probe->seen.end());
    float minT = *std::min_element(probe->seen.begin(), probe->seen.end());
    EXPECT_GT(maxT, 0.5f);
    EXPECT_LT(minT, 0.0f);  // swings back past the target
    EXPECT_NEAR(probe->seen.back(), 0.0f, 1e-3);
    // The scale runs from 1 to 2, so it equals 1 + t; a t of 0.25 gives 1.25. Matching the probe's
    // last value shows that both appliers received the same t.
    EXPECT_NEAR(scale->transform()->localScale().x, 1.0f + probe->seen.back(), 1e-5);
}

TEST_F(SpringCompositeTest, RangeMapsPositionOntoT) {
    GameObject* go = Create();
    auto* probe = go->AddComponent<Probe>();
    auto* rot = go->AddComponent<SpringRotate>();
    rot->maxPos = Vector3(0, 90, 0);
    auto* c = go->AddComponent<SpringComposite>();
    c->springs = {Ref<ISpring>(probe), Ref<ISpring>(rot)};
    c->minPos = 0.5f;
    c->maxPos = 1.0f;
    // The target is the upper end of the 0.5 to 1 range, so t should settle at 1 and the rotation
    // at its full 90 degrees.
    c->SetTarget(1);
    RunFor(5.0);
    EXPECT_NEAR(c->pos, 1.0f, 1e-3);
    EXPECT_NEAR(probe->seen.back(), 1.0f, 1e-2);
    // An error of 0.01 in t is worth 0.9 degrees here, hence the wider tolerance.
    EXPECT_NEAR(rot->transform()->localEulerAngles().y, 90.0f, 1.0f);
}

TEST_F(SpringCompositeTest, PositionApplierMovesTheAnchorOrTheTransform) {
    GameObject* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* ui = CreateUIObject("Badge", canvas->transform());
    auto* onRect = ui->AddComponent<SpringPosition>();
    onRect->usingRectransform = true;
    onRect->minPos = Vector3(0, 0, 0);
    onRect->maxPos = Vector3(100, -50, 7);

    GameObject* plain = Create("Plain", Create("Parent")->transform());
    // The parent's offset makes local and world positions differ: a local (0, 1, 0) is (10, 1, 0)
    // in the world, so writing the wrong one would show.
    plain->transform()->parent()->setPosition({10, 0, 0});
    auto* local = plain->AddComponent<SpringPosition>();
    local->usingLocalPosition = true;
    local->maxPos = Vector3(0, 2, 0);
    // This local hides the fixture's world for the rest of the test.
    auto* world = Create("World")->AddComponent<SpringPosition>();
    world->maxPos = Vector3(4, 0, 0);

    // Called directly, without a composite, so each applier is checked alone at the midpoint of
    // its range.
    for (SpringPosition* s : {onRect, local, world}) s->OnValueChangeApply(0.5f);
    // The midpoint is (50, -25, 3.5); an anchored position has two components, so z is dropped.
    EXPECT_EQ(static_cast<RectTransform*>(ui->transform())->anchoredPosition(), Vector2(50, -25));
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(world->transform()->position(), Vector3(2, 0, 0));

    // Asked for a rect transform on an object without one: an error, and the position moves.
    GameObject* bare = Create("Bare");
    // The flag has to be set before the object becomes active, since the error is expected from
    // the activation.
    bare->SetActive(false);
    auto* wrong = bare->AddComponent<SpringPosition>();
    wrong->usingRectransform = true;
    wrong->maxPos = Vector3(1, 1, 1);
    bare->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "SpringPoision with using Rectransform need apply for Recttransform target"));
    wrong->OnValueChangeApply(1);
    EXPECT_EQ(bare->transform()->position(), Vector3(1, 1, 1));
}

}  // namespace
