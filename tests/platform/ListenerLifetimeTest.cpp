// Listeners bound to engine objects never outlive them: an event, an editor-bound list's code
// listeners and the kit's named events skip a listener whose object is gone, also in the raise
// that is running when it goes, and forget it after that raise.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/services/EventManager.h"
#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/EventList.h"
#include "platform/object/Reflect.h"
#include "support/Harness.h"

namespace {
// A plain engine object (as an asset is) that counts its calls; the test owns and deletes it.
struct Counter : Object {
    std::vector<int>* log = nullptr;
    int id = 0;
    void On() { log->push_back(id); }
    void OnValue(int) { log->push_back(id); }
};

// Destroys itself when it hears the event.
class SelfDestroyer : public Component {
    SALON_TYPE(SelfDestroyer)
public:
    int heard = 0;
    void Hear() {
        ++heard;
        Destroy(this);
    }
};
}  // namespace

SALON_REGISTER(SelfDestroyer, Component) {}

TEST(ListenerLifetime, AnObjectDeletedByAnEarlierListenerIsSkippedInTheSameRaiseAndForgotten) {
    Harness h;
    std::vector<int> calls;
    auto first = std::make_unique<Counter>();
    auto second = std::make_unique<Counter>();
    first->log = second->log = &calls;
    first->id = 1;
    second->id = 2;

    Event<> plain;
    Event<int> valued;
    EventList list;
    plain.Add(first.get(), &Counter::On);
    plain.Add([&] { second.reset(); });  // the second listener's object goes mid-raise
    plain.Add(second.get(), &Counter::On);
    plain.Add([&] { calls.push_back(9); });  // later listeners still run
    plain.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 9}));
    EXPECT_EQ(plain.Count(), 3u) << "the gone object's listener is dropped after the raise";

    second = std::make_unique<Counter>();
    second->log = &calls;
    second->id = 2;
    valued.Add(second.get(), &Counter::OnValue);
    list.listeners.Add(second.get(), [&] { calls.push_back(20); });
    EventManager::Instance().RegisterListener("named", second.get(), &Counter::On);
    EventManager::Instance().RegisterListener("named", [&] { calls.push_back(30); });
    second.reset();
    calls.clear();
    valued.Invoke(5);
    list.Invoke();
    EventManager::Instance().TriggerEvent("named");
    EXPECT_EQ(calls, (std::vector<int>{30})) << "a valued event, an event list and a named event skip it too";
    EXPECT_TRUE(valued.Empty());
    EXPECT_TRUE(list.Empty());
}

TEST(ListenerLifetime, AComponentDestroyingItselfInItsListenerIsHeardUntilItGoesThenDropped) {
    Harness h;
    Event<> e;
    auto* c = h.world().CreateGameObject("SelfDestroyer")->AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(c);
    e.Add(c, &SelfDestroyer::Hear);
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(c->heard, 2) << "destruction waits for the end of the frame";
    h.Frames(1);
    ASSERT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(e.Count(), 0u);
    e.Invoke();  // would call a destroyed component
}
