/*
 * Pins down which subscribers an Event calls, in what order, and when they drop out. Handlers
 * append to a recorder or a vector, and the tests compare the whole sequence, so an extra, missing
 * or misplaced call fails them. Member functions are subscribed through a behaviour, which ties
 * the subscription to an object's life, while plain lambdas stay until they are unsubscribed.
 */
#include "engine/core/Event.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/testing/CallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Listener : Behaviour {
    ENGINE_BEHAVIOUR(Listener, Behaviour)
public:
    // Must be set before the first raise, because Handle uses it without a check.
    Engine::Testing::CallRecorder* log = nullptr;
    std::string name;
    void Handle(int value) { log->Record(name + std::to_string(value)); }
};

}  // namespace

ENGINE_REGISTER(Listener) {}

TEST(Event, RaisesInSubscriptionOrderAndUnsubscribeRemovesThatPair) {
    World world({.fixedClock = true});
    Engine::Testing::CallRecorder log;
    Event<int> e;
    auto* a = GameObject::Create("A")->AddBehaviour<Listener>();
    auto* b = GameObject::Create("B")->AddBehaviour<Listener>();
    a->log = b->log = &log;
    a->name = "a";
    b->name = "b";
    e.Subscribe<&Listener::Handle>(a);
    e.Subscribe<&Listener::Handle>(b);
    e.Subscribe<&Listener::Handle>(a);  // twice: called twice
    e.Raise(1);
    e.Unsubscribe<&Listener::Handle>(a);  // removes the first pair only
    e.Raise(2);
    // After the first "a" pair is gone the list is b, a, which gives b2 before a2.
    EXPECT_TRUE(log.Were({"a1", "b1", "a1", "b2", "a2"}));
}

TEST(Event, RaiseUsesTheListAsItWasWhenItBegan) {
    Event<> e;
    Engine::Testing::CallRecorder log;
    // Captured by reference, since the id is known only after the first handler has been
    // subscribed.
    SubscriptionId second = 0;
    e.Subscribe([&] {
        log.Record("first");
        e.Unsubscribe(second);                     // removed during the raise: still called this time
        e.Subscribe([&] { log.Record("late"); });  // added during the raise: not called this time
    });
    second = e.Subscribe([&] { log.Record("second"); });
    e.Raise();
    EXPECT_TRUE(log.Were({"first", "second"}));
    log.Clear();
    e.Raise();
    EXPECT_TRUE(log.Were({"first", "late"}));
}

TEST(Event, NestedRaiseCompletesFirst) {
    Event<int> e;
    std::vector<int> order;
    e.Subscribe([&](int depth) {
        order.push_back(depth);
        if (depth == 0) e.Raise(1);
    });
    e.Subscribe([&](int depth) { order.push_back(10 + depth); });
    e.Raise(0);
    // The first handler notes 0 and raises 1, which runs both handlers (1, 11) before the outer
    // raise goes on to its second one (10).
    EXPECT_EQ(order, (std::vector<int>{0, 1, 11, 10}));
}

TEST(Event, DestroyedSubscriberIsNeverCalled) {
    Engine::Testing::CallRecorder log;
    Event<int> staticLike;  // outlives the world, like a static event
    {
        World world({.fixedClock = true});
        auto* obj = GameObject::Create("Gone");
        auto* l = obj->AddBehaviour<Listener>();
        l->log = &log;
        l->name = "x";
        staticLike.Subscribe<&Listener::Handle>(l);
        // Passing l makes it the owner of the lambda, so this subscription ends with it too.
        staticLike.Subscribe(l, [&](int) { log.Record("owned lambda"); });
        Destroy(obj);
        world.Frame();
        EXPECT_EQ(staticLike.Count(), 0u);
    }
    staticLike.Raise(5);  // would touch freed memory under the sanitizer if it called
    EXPECT_TRUE(log.Empty());
    EXPECT_FALSE(staticLike.HasSubscribers());
}
