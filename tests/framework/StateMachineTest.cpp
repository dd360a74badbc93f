/*
 * Drives a keyed state machine through recording states on game objects and compares what it calls
 * with an expected journal. RecState writes to the file-level journal and reads the log through
 * the capture pointer; SetUp clears the one and aims the other at the current test's log. States
 * and their keys must be in place before the machine is added, because adding it collects them and
 * sets their Owner. After that, ChangeState and ForceToState move between states, and running
 * frames ticks the current one.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "framework/StateMachine/TavoStateMachine.h"

using namespace engine;
using namespace Tavo::StateMachine;
using testing_support::WorldTest;

namespace {

ENGINE_ENUM(TestKey, Idle = 0, Moving = 1, Jump = 2)

class TestMachine : public TavoStateMachine<TestKey, TestMachine> {
    ENGINE_COMPONENT(TestMachine)
};
// Same key type but another owner type, used to show that a state belongs to one kind of machine
// and not just to one kind of key.
class OtherMachine : public TavoStateMachine<TestKey, OtherMachine> {
    ENGINE_COMPONENT(OtherMachine)
};

std::vector<std::string> journal;
// States are components and cannot reach the fixture's log member, so they go through this
// pointer. It is valid only while the test that set it is running.
LogCapture* capture = nullptr;

// Writes what the machine calls on it, with what the machine reports at that moment.
class RecState : public TavoState<TestKey, TestMachine> {
    ENGINE_COMPONENT(RecState)
public:
    // Settable, so one class can stand for any state. A change after the machine has collected its
    // states comes too late for the duplicate check.
    TestKey key = TestKey::Idle;
    bool canEnter = true, canExit = true;
    TestKey KEY() const override { return key; }
    bool CanEnterState() const override { return canEnter; }
    bool CanExitState() const override { return canExit; }
    void OnEnter() override {
        // CurrentState is asked for only when there is one; the first entry is recorded as "none".
        std::string current = Owner->HasCurrentState() ? EnumName(Owner->CurrentState()) : "none";
        // Searches everything captured so far, so the mark tells whether logging came before
        // entering only on the first entry to a key within a test.
        bool logged = capture->Contains(" change state: " + EnumName(key));
        journal.push_back("enter " + EnumName(key) + " current=" + current +
                          (logged ? " logged" : " unlogged"));
    }
    void OnExit() override { journal.push_back("exit " + EnumName(key)); }
    void OnUpdate() override { journal.push_back("update " + EnumName(key)); }
};

class StateMachineTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        journal.clear();
        capture = &log;
    }
    RecState* AddState(GameObject* go, TestKey key) {
        auto* s = go->AddComponent<RecState>();
        s->key = key;
        return s;
    }
    // Machine on "Machine" with Idle on itself, Moving on an inactive child, Jump on a grandchild.
    TestMachine* Build() {
        root = Create("Machine");
        idle = AddState(root, TestKey::Idle);
        GameObject* child = Create("Child", root->transform());
        // Switched off before the states are added, which also makes the grandchild inactive
        // through its parent.
        child->SetActive(false);
        moving = AddState(child, TestKey::Moving);
        jump = AddState(Create("Grandchild", child->transform()), TestKey::Jump);
        // Added last, so that the states on all three levels already exist when it collects them.
        return root->AddComponent<TestMachine>();
    }
    GameObject* root = nullptr;
    RecState *idle = nullptr, *moving = nullptr, *jump = nullptr;
};

TEST_F(StateMachineTest, LoadsEveryStateBelowItIncludingInactiveOnesAndEntersNone) {
    TestMachine* m = Build();
    for (RecState* s : {idle, moving, jump}) EXPECT_EQ(s->Owner.get(), m);
    EXPECT_FALSE(m->HasCurrentState());
    // With no current state there is nothing to tick, so the journal must stay empty.
    RunFrames(2);
    EXPECT_TRUE(journal.empty());

    // A state on an inactive object can be entered.
    m->ChangeState(TestKey::Moving);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Moving current=none logged"}));
    EXPECT_EQ(m->CurrentState(), TestKey::Moving);
    EXPECT_EQ(log.Count("Machine change state: Moving"), 1);
}

TEST_F(StateMachineTest, ChangeExitsThenLogsThenEntersThenSwitchesCurrent) {
    TestMachine* m = Build();
    m->ChangeState(TestKey::Idle);
    // Drops the first entry to Idle, leaving only what the second change does.
    journal.clear();
    m->ChangeState(TestKey::Jump);
    // During Jump's OnEnter the log line is written and CurrentState still says Idle.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Idle", "enter Jump current=Idle logged"}));
    EXPECT_EQ(m->CurrentState(), TestKey::Jump);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Machine change state: Jump"));
}

TEST_F(StateMachineTest, AskingForTheCurrentStateAgainDoesNothing) {
    TestMachine* m = Build();
    m->ChangeState(TestKey::Idle);
    journal.clear();
    m->ChangeState(TestKey::Idle);
    // The same request by state object instead of by key; both forms must be ignored.
    m->ChangeState(idle);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.Count(" change state: "), 1);
}

TEST_F(StateMachineTest, GuardsDropTheRequestSilentlyAndForceIgnoresThem) {
    struct Case {
        bool canEnter, canExitCurrent, changes;
    };
    // The state changes only when both guards allow it, and the other three combinations cover
    // each way to refuse.
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                   Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "canEnter=" << c.canEnter << " canExit=" << c.canExitCurrent);
        journal.clear();
        // Each case builds its own object. Earlier machines stay in the world but cannot write to
        // the journal, because no frame runs in this loop.
        GameObject* go = Create("M");
        RecState* a = AddState(go, TestKey::Idle);
        RecState* b = AddState(go, TestKey::Moving);
        auto* m = go->AddComponent<TestMachine>();
        m->ChangeState(TestKey::Idle);
        a->canExit = c.canExitCurrent;
        b->canEnter = c.canEnter;
        m->ChangeState(TestKey::Moving);
        EXPECT_EQ(m->CurrentState(), c.changes ? TestKey::Moving : TestKey::Idle);
        // A change leaves three entries: enter Idle, exit Idle, enter Moving. A refused one leaves
        // only the first, so the old state was not exited either.
        EXPECT_EQ(journal.size(), c.changes ? 3u : 1u);
        if (!c.changes) {
            m->ForceToState(b);
            EXPECT_EQ(m->CurrentState(), TestKey::Moving);
        }
    }
}

TEST_F(StateMachineTest, UnknownKeyThrowsWithItsNameAndKeepsTheCurrentState) {
    GameObject* go = Create("M");
    AddState(go, TestKey::Idle);
    auto* m = go->AddComponent<TestMachine>();
    m->ChangeState(TestKey::Idle);
    try {
        m->ChangeState(TestKey::Jump);
        FAIL() << "expected a throw";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "State not found: Jump");
    }
    EXPECT_EQ(m->CurrentState(), TestKey::Idle);
    // Only "enter Idle" is there: the lookup failed before the current state was exited.
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(StateMachineTest, DuplicateKeyStopsLoadingAtTheDuplicate) {
    GameObject* go = Create("M");
    RecState* first = AddState(go, TestKey::Idle);
    RecState* dup = AddState(Create("A", go->transform()), TestKey::Idle);
    RecState* after = AddState(Create("B", go->transform()), TestKey::Moving);
    TestMachine* m = nullptr;
    try {
        // The states are met in the order root, A, B. The throw at A leaves m null because the
        // assignment never happens, yet the component stays on the object and is fetched again
        // below.
        m = go->AddComponent<TestMachine>();
        FAIL() << "expected a duplicate-key throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Key: Idle"), std::string::npos) << e.what();
    }
    m = go->GetComponent<TestMachine>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(first->Owner.get(), m);
    EXPECT_FALSE(dup->Owner);
    EXPECT_FALSE(after->Owner);
    // Loading stopped before B, so Moving is unknown, while Idle, collected earlier, still works.
    EXPECT_THROW(m->ChangeState(TestKey::Moving), std::runtime_error);
    m->ChangeState(TestKey::Idle);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Idle current=none logged"}));
}

TEST_F(StateMachineTest, SetOwnerOfAnotherMachineTypeIsABadCast) {
    GameObject* go = Create("M");
    RecState* s = AddState(go, TestKey::Idle);
    auto* other = go->AddComponent<OtherMachine>();  // does not collect RecState: wrong owner type
    EXPECT_FALSE(s->Owner);
    EXPECT_THROW(s->SetOwner(other), std::bad_cast);
    // A component that is no state machine at all is rejected in the same way.
    EXPECT_THROW(s->SetOwner(go->transform()), std::bad_cast);
}

TEST_F(StateMachineTest, TicksOnlyTheCurrentStateAndSkipsItOnceDestroyed) {
    TestMachine* m = Build();
    m->ChangeState(TestKey::Idle);
    journal.clear();
    RunFrames(3);
    // The parentheses select the count constructor: three copies of the string, one for each
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>(3, "update Idle")));

    Destroy(idle);
    RunFrames(1);  // destruction lands at the end of the frame
    // Discards whatever the frame of the destruction wrote, since the state could still be ticked
    // then.
    journal.clear();
    RunFrames(3);
    EXPECT_TRUE(journal.empty());
    // The machine keeps the key even though the state behind it is gone.
    EXPECT_EQ(m->CurrentState(), TestKey::Idle);
    // The next change has no live state to exit.
    m->ChangeState(TestKey::Moving);
    // No "exit Idle" appears, but Idle is still reported as current until the change completes.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Moving current=Idle logged"}));
}

}  // namespace
