/*
 * Tests the two kinds of game event, the hub that stores events by class, and the awaitable that
 * turns a callback into a coroutine result. Handlers append text to one shared list, and the tests
 * compare the whole list, so they check order and repetition as well as delivery. BaseEvent runs
 * handlers in the order added, while IntGameEvent raises them from last to first.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "framework/Events/BaseEvent.h"
#include "framework/Events/IntGameEvent.h"
#include "framework/Events/OnOpacityMaskChanged.h"
#include "framework/Events/Server.h"
#include "framework/Events/WaitForCallback.h"

using namespace engine;
using namespace Merrox::Framework;
using testing_support::WorldTest;

namespace {

// Global because the free handler cannot capture anything. It outlives each test, so the fixture
// empties it before the next one.
std::vector<std::string> calls;
void FreeHandler(int v) {
    calls.push_back("free" + std::to_string(v));
}

// The name goes in front of the value, so "a1" and "b1" tell two receivers of the same call apart.
struct Receiver {
    std::string name;
    void OnValue(int v) { calls.push_back(name + std::to_string(v)); }
};

class EventsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        calls.clear();
    }
};

TEST_F(EventsTest, HandlersRunInOrderAddedWithTheArguments) {
    BaseEvent<> none;
    none.Dispatch();  // nobody listening: nothing happens
    int zero = 0;
    none.AddListener([&] { ++zero; });
    none.Dispatch();
    EXPECT_EQ(zero, 1);

    BaseEvent<int, std::string, float, bool> four;
    std::string seen;
    four.AddListener([&](int a, std::string b, float c, bool d) {
        // std::to_string prints a float with six decimals, hence 0.500000 in the expected text.
        seen += std::to_string(a) + b + std::to_string(c) + (d ? "T" : "F");
    });
    four.AddListener([&](int, std::string, float, bool) { seen += "|second"; });
    four.Dispatch(3, "x", 0.5f, true);
    EXPECT_EQ(seen, "3x0.500000T|second");
}

TEST_F(EventsTest, RemoveTakesTheLastOccurrenceOfThatHandlerOnly) {
    BaseEvent<int> e;
    Receiver a{"a"}, b{"b"};
    e.AddListener(&a, &Receiver::OnValue);
    e.AddListener(&FreeHandler);
    e.AddListener(&b, &Receiver::OnValue);
    e.AddListener(&a, &Receiver::OnValue);
    // A lambda cannot be named again later, so it is removed by the token AddListener returns.
    // Free and member functions are removed by passing the same function, and object, once more.
    ListenerToken lambda = e.AddListener([](int v) { calls.push_back("l" + std::to_string(v)); });

    e.RemoveListener(&a, &Receiver::OnValue);  // the second a, not the first
    e.Dispatch(1);
    // Removing the first a instead would give free1, b1, a1, l1. The position of a1 is what tells
    // the two apart.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "free1", "b1", "l1"}));

    calls.clear();
    e.RemoveListener(&FreeHandler);
    e.RemoveListener(lambda);
    e.RemoveListener(lambda);  // already gone: nothing
    e.RemoveListener(&b, &Receiver::OnValue);
    e.RemoveListener(&b, &Receiver::OnValue);  // not there any more: nothing
    e.Dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2"}));
}

TEST_F(EventsTest, ChangesDuringDispatchTakeEffectNextTime) {
    BaseEvent<int> e;
    Receiver late{"late"};
    // Declared ahead of the first handler, which captures it by reference, and filled in before
    // the first dispatch.
    ListenerToken second = 0;
    e.AddListener([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.RemoveListener(second);
        e.AddListener(&late, &Receiver::OnValue);
    });
    second = e.AddListener([](int v) { calls.push_back("second" + std::to_string(v)); });
    // The first handler removes the second and adds late, yet this round still runs the list as it
    // stood at the start. The next round has late once; the copy added during that round would
    // wait for a third.
    e.Dispatch(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
    calls.clear();
    e.Dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late2"}));
}

TEST_F(EventsTest, ServerKeepsOneEventPerClassAcrossSceneLoads) {
    EXPECT_FALSE(Server::HadListener<OnOpacityMaskChanged>());
    OnOpacityMaskChanged& mask = Server::Get<OnOpacityMaskChanged>();
    // True although nobody has subscribed yet: Get created the event, and HadListener reports that
    // the event exists.
    EXPECT_TRUE(Server::HadListener<OnOpacityMaskChanged>());
    EXPECT_EQ(&Server::Get<OnOpacityMaskChanged>(), &mask);

    std::vector<bool> shown;
    mask.AddListener([&](bool v) { shown.push_back(v); });
    SceneManager::RegisterScene("Other", [] {});
    SceneManager::LoadScene("Other");
    Server::Get<OnOpacityMaskChanged>().Dispatch(true);
    EXPECT_EQ(shown, (std::vector<bool>{true}));

    // A new world starts with an empty hub.
    world.reset();
    world = std::make_unique<World>();
    EXPECT_FALSE(Server::HadListener<OnOpacityMaskChanged>());
    Server::Get<OnOpacityMaskChanged>().Dispatch(false);
    // The new world's event has no listeners, so the lambda from the old one is not called and the
    // size stays 1.
    EXPECT_EQ(shown.size(), 1u);
}

// Records name, value and an "s" when a sender was given. With leaveOnFirst it unregisters itself
// from inside the callback, which changes the event's list in the middle of a raise.
class Counter : public Tavo::Events::IGameEventListener<int> {
public:
    Counter(std::string name, Tavo::Events::IntGameEvent* ev, bool leaveOnFirst = false)
        : name(std::move(name)), ev(ev), leaveOnFirst(leaveOnFirst) {}
    void OnEventRaised(Object* sender, int v) override {
        calls.push_back(name + std::to_string(v) + (sender ? "s" : ""));
        if (leaveOnFirst) ev->UnregisterListener(this);
    }
    std::string name;
    Tavo::Events::IntGameEvent* ev;
    bool leaveOnFirst;
};

TEST_F(EventsTest, GameEventRaisesLastToFirstAndSurvivesSelfRemoval) {
    Tavo::Events::IntGameEvent ev;
    Counter a("a", &ev), b("b", &ev, true), c("c", &ev), twice("t", &ev);
    ev.RegisterListener(&a);
    ev.RegisterListener(&twice);
    ev.RegisterListener(&b);
    ev.RegisterListener(&twice);
    ev.RegisterListener(&c);
    GameObject* sender = Create("Sender");
    ev.Raise(sender, 5);
    // Registered as a, t, b, t, c and raised backwards. b leaves during its own call, and the t
    // and a after it are still reached exactly once.
    EXPECT_EQ(calls, (std::vector<std::string>{"c5s", "t5s", "b5s", "t5s", "a5s"}));

    calls.clear();
    ev.UnregisterListener(&twice);  // one of its two entries
    ev.Raise(nullptr, 6);
    // b is gone and one t is left. No "s" follows the names because the sender is null.
    EXPECT_EQ(calls, (std::vector<std::string>{"c6", "t6", "a6"}));
}

class Waiter : public Component {
    ENGINE_COMPONENT(Waiter)
public:
    std::vector<std::string> steps;
    // Keeps the completion function of Later, so the test decides when the wait ends.
    std::function<void(int)> complete;
    Routine Immediate() {
        steps.push_back("start");
        // The callback completes inside the constructor, before anything awaits. The wait has a
        // name so that done() can be asked first.
        WaitForCallback<int> w([](auto done) { done(4); });
        steps.push_back(w.done() ? "done before wait" : "not done");
        int r = co_await w;
        steps.push_back("got " + std::to_string(r) + " in frame " + std::to_string(Time::frameCount()));
    }
    Routine Later() {
        int r = co_await WaitForCallback<int>([this](auto done) { complete = done; });
        steps.push_back("got " + std::to_string(r) + " in frame " + std::to_string(Time::frameCount()));
    }
};

TEST_F(EventsTest, WaitForCallbackHoldsARoutineUntilTheResultArrives) {
    auto* w = Create()->AddComponent<Waiter>();
    RunFrames(1);
    w->StartCoroutine(w->Immediate());
    // Still frame 1: a result that is already there lets the coroutine run on without giving up a
    // frame.
    EXPECT_EQ(w->steps, (std::vector<std::string>{"start", "done before wait", "got 4 in frame 1"}));

    w->steps.clear();
    w->StartCoroutine(w->Later());
    RunFrames(3);
    EXPECT_TRUE(w->steps.empty());
    ASSERT_TRUE(w->complete);
    w->complete(9);
    RunFrames(1);
    // One frame ran before, three while waiting and one after completing, so the routine resumes
    // in frame 5, on the next update and not inside complete(9).
    EXPECT_EQ(w->steps, (std::vector<std::string>{"got 9 in frame 5"}));
    w->complete(10);  // a second completion after the wait ended is harmless
    RunFrames(1);
    EXPECT_EQ(w->steps.size(), 1u);
}

}  // namespace
