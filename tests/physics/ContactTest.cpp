// Trigger and collision callbacks: who hears them, how often, and what a callback may do.
#include "PhysicsFixture.h"

using namespace engine;
using namespace testing_support;

namespace {

class ContactTest : public PhysicsTest {};

// Moves its object along x at a constant speed every frame (kinematic and static movers).
class Slider : public Component {
    ENGINE_COMPONENT(Slider)
public:
    float speed = 5;
    // Scaling by deltaTime ties the distance to time and not to the frame count: at speed 5, one
    // second moves the object 5 m. It writes the transform, so it works with or without a
    // Rigidbody.
    void Update() override { transform()->Translate(Vector3(speed * Time::deltaTime(), 0, 0)); }
};

TEST_F(ContactTest, TriggerPairsEnterOnceAndExitOnceOnBothSides) {
    using B = Body;
    struct Case {
        const char* what;
        B trigger;  // the trigger's body
        B other;    // the passing object's body
        bool reported;
    } cases[] = {
        {"kinematic trigger past a dynamic ball", B::Kinematic, B::Dynamic, true},
        {"kinematic trigger past a kinematic ball", B::Kinematic, B::Kinematic, true},
        {"static trigger past a kinematic ball", B::None, B::Kinematic, true},
        {"dynamic trigger past a static ball", B::Dynamic, B::None, true},
        {"static trigger past a static ball", B::None, B::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* trig = Ball("Trigger", Vector3(-6, 0, 0), 1.0f, c.trigger, true);
        // RB gives null for Body::None, hence the guard. Without gravity a dynamic body keeps its
        // height, so the two still meet on the x axis.
        if (RB(trig)) RB(trig)->setUseGravity(false);
        trig->AddComponent<Slider>();
        GameObject* ball = Ball("Ball", Vector3(0, 0, 0), 0.5f, c.other);
        if (RB(ball)) RB(ball)->setUseGravity(false);
        RunFor(1.0);
        // Inside now (it has moved 5 m): entered once, not yet left.
        EXPECT_EQ(Log(trig)->events, c.reported ? std::vector<std::string>{"enter:Ball"} : std::vector<std::string>{});
        // Three seconds in all bring the trigger to x = 9, well past the 1.5 at which it leaves
        // the ball.
        RunFor(2.0);
        auto both = [&](const char* other) {
            return c.reported ? std::vector<std::string>{std::string("enter:") + other, std::string("exit:") + other}
                              : std::vector<std::string>{};
        };
        EXPECT_EQ(Log(trig)->events, both("Ball"));
        EXPECT_EQ(Log(ball)->events, both("Trigger"));
        // The next case uses the same places and names, so leftovers would add events to its logs.
        world->DestroyImmediate(trig);
        world->DestroyImmediate(ball);
    }
}

// A kinematic body left standing keeps its box from step to step until something moves or
// reshapes it; each way of doing so must still bring it to what it then reaches.
TEST_F(ContactTest, AStandingKinematicTriggerMeetsWhatAMoveOrAResizeBringsInReach) {
    // The radii add up to 1.5 and the centres start 4 apart, so nothing touches at first. Moving
    // the trigger to x = -1 cuts the distance to 1; growing its radius to 4 raises the reach to
    // 4.5. Either way the spheres then overlap.
    struct Case {
        const char* what;
        void (*change)(GameObject* trigger);
    } cases[] = {
        {"MovePosition", [](GameObject* t) { RB(t)->MovePosition(Vector3(-1, 0, 0)); }},
        {"transform set", [](GameObject* t) { t->transform()->setPosition(Vector3(-1, 0, 0)); }},
        {"collider grown", [](GameObject* t) { t->GetComponent<SphereCollider>()->setRadius(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* trig = Ball("Trigger", Vector3(-4, 0, 0), 1.0f, Body::Kinematic, true);
        GameObject* ball = Ball("Ball", Vector3(0, 0, 0), 0.5f, Body::Kinematic);
        // The body has to stand for a while first, so that the change meets one already at rest.
        // The empty log then shows that the later enter comes from the change alone.
        RunFor(0.5);
        EXPECT_EQ(Log(trig)->events, std::vector<std::string>{});
        c.change(trig);
        RunFor(0.2);
        EXPECT_EQ(Log(trig)->events, std::vector<std::string>{"enter:Ball"});
        world->DestroyImmediate(trig);
        world->DestroyImmediate(ball);
    }
}

// The collector spans y from -2.5 to -1.5, so a ball of radius 0.3 overlaps it while its centre is
// between -1.2 and -2.8. Two seconds of free fall cover roughly 19 m, so the pass is long over
// when the log is read, and the height check shows that the trigger did not hold the ball up.
TEST_F(ContactTest, ADynamicBallFallingThroughAStaticTriggerIsCollectedOnce) {
    GameObject* collector = Box("Collector", Vector3(0, -2, 0), Vector3(3, 1, 3), Body::None, true);
    GameObject* ball = Ball("Ball", Vector3(0, 0, 0), 0.3f);
    RunFor(2.0);
    EXPECT_LT(Y(ball), -5.0f);
    EXPECT_EQ(Log(collector)->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
}

// The ball stands still in the middle of the trigger, so no movement can end the pair, only the
// act under test.
TEST_F(ContactTest, DisablingDeactivatingOrDestroyingEitherSideEndsThePairOnce) {
    enum class Act { DisableCollider, Deactivate, Destroy, DeactivateTrigger };
    for (Act act : {Act::DisableCollider, Act::Deactivate, Act::Destroy, Act::DeactivateTrigger}) {
        SCOPED_TRACE(static_cast<int>(act));
        GameObject* trig = Box("Trigger", Vector3(0), Vector3(4), Body::None, true);
        GameObject* ball = Ball("Ball", Vector3(0), 0.5f, Body::Kinematic);
        RunFor(0.1);
        ASSERT_EQ(Log(trig)->events, std::vector<std::string>{"enter:Ball"});
        switch (act) {
            case Act::DisableCollider: ball->GetComponent<SphereCollider>()->setEnabled(false); break;
            case Act::Deactivate: ball->SetActive(false); break;
            case Act::Destroy: Destroy(ball); break;
            case Act::DeactivateTrigger: trig->SetActive(false); break;
        }
        RunFor(0.5);
        if (act == Act::DeactivateTrigger) {
            // The inactive side hears nothing; the other side hears the exit.
            EXPECT_EQ(Log(trig)->events, std::vector<std::string>{"enter:Ball"});
            EXPECT_EQ(Log(ball)->events, (std::vector<std::string>{"enter:Trigger", "exit:Trigger"}));
            // Neither object has moved, so the second enter can only come from the reactivation.
            trig->SetActive(true);
            RunFor(0.1);
            EXPECT_EQ(Log(ball)->Count("enter:Trigger"), 2) << "active again: a new pair";
        } else {
            // Only the trigger's log is read here: after Act::Destroy the ball and its log are
            // gone.
            EXPECT_EQ(Log(trig)->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
        }
        if (act == Act::DisableCollider) {
            ball->GetComponent<SphereCollider>()->setEnabled(true);
            RunFor(0.1);
            EXPECT_EQ(Log(trig)->Count("enter:Ball"), 2);
        }
        world->DestroyImmediate(trig);
        // Destroy has already removed the ball in that case, so its pointer must not be used
        // again.
        if (act != Act::Destroy) world->DestroyImmediate(ball);
        RunFrames(1);
    }
}

TEST_F(ContactTest, CallbacksMayDestroyOrDeactivateObjectsOfPendingContacts) {
    // Four balls enter one trigger in the same step; the first enter removes the other three
    // (immediately, deferred and by deactivation) and the trigger itself goes inactive.
    GameObject* trig = Box("Trigger", Vector3(0, 0, 0), Vector3(6, 1, 6), Body::None, true);
    // Held as Ref because it tests false once its object is destroyed; the callback and the final
    // count both rely on that.
    std::vector<Ref<GameObject>> balls;
    // Centres 1 m apart with radius 0.3 leave gaps of 0.4, so the balls never touch each other.
    // Starting at the same height, they reach the trigger's top together, with their centres at y
    // = 0.8.
    for (int i = 0; i < 4; ++i) balls.emplace_back(Ball("Ball" + std::to_string(i), Vector3(-1.5f + i, 2, 0), 0.3f));
    int calls = 0;
    Log(trig)->onEnter = [&](Collider* other) {
        ++calls;
        int n = 0;
        for (auto& b : balls)
            if (b && b.get() != other->gameObject()) {
                // n numbers the balls other than the one that entered, so each of the three gets a
                // different kind of removal.
                if (n == 0) world->DestroyImmediate(b.get());
                else if (n == 1) Destroy(b.get());
                else b->SetActive(false);
                ++n;
            }
        trig->SetActive(false);
    };
    RunFor(1.5);
    EXPECT_EQ(calls, 1);
    // A single entry also rules out an exit: the trigger is inactive by then and hears nothing.
    EXPECT_EQ(Log(trig)->events.size(), 1u);
    int alive = 0, entered = 0;
    for (auto& b : balls)
        if (b) {
            ++alive;
            entered += b->GetComponent<ContactLog>()->Count("enter:Trigger");
        }
    // The two left are the ball that entered and the deactivated one, whose log can still be read
    // and must hold no enter.
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(entered, 1) << "only the first ball was told it entered";
}

TEST_F(ContactTest, ALandingReportsOneCollisionWithTheImpactOnBothSides) {
    GameObject* ground = Box("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* ball = Ball("Ball", Vector3(0, 1.5f, 0), 0.5f);  // falls 1 m
    RunFor(3.0);
    // These two checks are ASSERTs because hits[0] is read below and would be out of range on an
    // empty log.
    ASSERT_EQ(Log(ball)->events, std::vector<std::string>{"hit:Ground"}) << "resting must not report again";
    ASSERT_EQ(Log(ground)->events, std::vector<std::string>{"hit:Ball"});
    const Collision& onBall = Log(ball)->hits[0];
    EXPECT_EQ(onBall.collider, ground->GetComponent<Collider>());
    // The ground was built without a body, so the collision the ball receives carries a collider
    // but no rigidbody.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    // Free fall over 1 m: about 4.4 m/s, the ground rising toward the ball.
    EXPECT_NEAR(onBall.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.0f), 0.35f);
    ASSERT_GT(onBall.contactCount(), 0);
    // The normal points toward the object being told: up for the ball, and down for the ground
    // further on.
    EXPECT_NEAR(onBall.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(onBall.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(onBall.GetContact(0).thisCollider, ball->GetComponent<Collider>());
    const Collision& onGround = Log(ground)->hits[0];
    EXPECT_EQ(onGround.rigidbody, RB(ball));
    // Both sides describe the same impact, so the relative velocity only changes sign.
    EXPECT_NEAR(onGround.relativeVelocity.y, -onBall.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(onGround.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(ContactTest, ATriggerOnAChildOfABodyAlsoTellsTheBodysObject) {
    // A unit with a range sphere on a child object: the child carries its own kinematic body.
    GameObject* unit = Ball("Unit", Vector3(0), 0.5f, Body::Kinematic);
    // The child gets a collider but no Rigidbody of its own, so its collider attaches to the
    // unit's body.
    GameObject* range = Create("Range", unit->transform());
    range->AddComponent<SphereCollider>()->setRadius(3);
    range->GetComponent<SphereCollider>()->setIsTrigger(true);
    range->AddComponent<ContactLog>();
    // At distance 2 the enemy is within the range sphere (3 + 0.5) but clear of the unit's own
    // sphere (0.5 + 0.5). The unit's enter can therefore come only through its child.
    GameObject* enemy = Ball("Enemy", Vector3(2, 0, 0), 0.5f, Body::Kinematic);
    RunFor(0.1);
    EXPECT_EQ(range->GetComponent<SphereCollider>()->attachedRigidbody(), RB(unit));
    EXPECT_EQ(Log(range)->events, std::vector<std::string>{"enter:Enemy"});
    EXPECT_EQ(Log(unit)->events, std::vector<std::string>{"enter:Enemy"}) << "the body's object hears its child";
    // The enemy is told the name of the collider's object, Range, not that of the object carrying
    // the body.
    EXPECT_EQ(Log(enemy)->events, std::vector<std::string>{"enter:Range"});
}

// Hears one kind of trigger callback only: either one makes its object a listener.
class ExitsOnly : public Component {
    ENGINE_COMPONENT(ExitsOnly)
public:
    std::vector<std::string> exits;
    void OnTriggerExit(Collider* other) override { exits.push_back(other->gameObject()->name); }
};

TEST_F(ContactTest, ATriggerPairNobodyHearsIsToldOnceAListenerComesOnEitherSide) {
    // A unit as the battle has it: a kinematic trigger capsule, standing in the ground's top,
    // with no component on either side that hears triggers; then one arrives.
    enum class Where { Unit, BodyOfAChild, Ground };
    struct Case {
        const char* what;
        Where listener;
        bool offCentre;  // the body's centre of mass away from the capsule: a one-child compound
        const char* heard;
    } cases[] = {
        {"on the unit, a single shape", Where::Unit, false, "enter:Ground"},
        {"on the unit, a one-child compound", Where::Unit, true, "enter:Ground"},
        {"on the body's object, the capsule on a child", Where::BodyOfAChild, true, "enter:Ground"},
        {"on the ground", Where::Ground, true, "enter:Capsule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* ground = Create("Ground");
        // The box is 1 high, so its top is at y = 0.1, slightly above the unit's origin.
        ground->transform()->setPosition(Vector3(0, -0.4f, 0));
        ground->AddComponent<BoxCollider>()->setSize(Vector3(20, 1, 20));
        GameObject* unit = Create("Unit");
        unit->AddComponent<Rigidbody>()->setIsKinematic(true);
        if (c.offCentre) RB(unit)->setCenterOfMass(Vector3(0, 0.3f, 0));
        GameObject* holder = c.listener == Where::BodyOfAChild ? Create("Capsule", unit->transform()) : unit;
        // Gives the capsule's object the same name in every case, so the ground's log reads
        // "enter:Capsule" wherever the collider sits.
        if (holder == unit) unit->name = "Capsule";
        auto* capsule = holder->AddComponent<CapsuleCollider>();
        capsule->setCenter(Vector3(0, 1, 0));
        capsule->setIsTrigger(true);
        // Lets the overlap begin while nobody listens; the log added later must still get its
        // enter.
        RunFor(0.2);

        // Queries see both all along.
        EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f));
        const auto near = Physics::OverlapSphere(Vector3(0, 0.05f, 0), 0.1f);
        EXPECT_EQ(near.size(), 2u);

        // For BodyOfAChild the log goes on the unit, not on the child holding the capsule, so the
        // event has to reach the body's object.
        GameObject* hearer = c.listener == Where::Ground ? ground : unit;
        auto* log = hearer->AddComponent<ContactLog>();
        RunFor(0.1);
        EXPECT_EQ(log->events, std::vector<std::string>{c.heard});
        unit->transform()->setPosition(Vector3(0, 10, 0));
        RunFor(0.1);
        // Swaps the first five letters, "enter", for "exit": "enter:Ground" becomes "exit:Ground".
        EXPECT_EQ(log->Count(std::string(c.heard).replace(0, 5, "exit")), 1);
        world->DestroyImmediate(ground);
        world->DestroyImmediate(unit);
    }
}

TEST_F(ContactTest, AComponentThatHearsOnlyExitsGetsThem) {
    // Both objects are built by hand because Box and Ball add a ContactLog, which hears enters too
    // and would hide a pair dropped for lack of an enter listener.
    GameObject* zone = Create("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->setSize(Vector3(4));
    box->setIsTrigger(true);
    auto* hearer = zone->AddComponent<ExitsOnly>();
    GameObject* ball = Create("Ball");
    ball->AddComponent<Rigidbody>()->setIsKinematic(true);
    ball->AddComponent<SphereCollider>()->setRadius(0.5f);
    RunFor(0.1);
    // The zone reaches 2 from the origin and the ball's radius is 0.5, so x = 10 is well outside.
    ball->transform()->setPosition(Vector3(10, 0, 0));
    RunFor(0.1);
    EXPECT_EQ(hearer->exits, std::vector<std::string>{"Ball"});
}

}  // namespace
