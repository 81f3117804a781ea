// Event lists raised with a run-time value: entries bound by name get the value as text unless they
// carry a fixed argument of their own, code listeners get the value; copies keep their entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/EventList.h"
#include "platform/object/Reflect.h"
#include "support/Harness.h"

namespace {
// Serves as both sender and target: its list calls its own methods. The "text:" prefix in got
// tells which of the two ran, and the order of got is the order of the calls.
class StateSink : public Component {
    SALON_TYPE(StateSink)
public:
    std::vector<std::string> got;
    EventListOf<bool> changed;
    void OnState(bool on) { got.push_back(on ? "on" : "off"); }
    void OnText(const std::string& text) { got.push_back("text:" + text); }
};
}  // namespace

// Entries and CallMethod name an operation by these strings, so they must match the names used in
// the tests.
SALON_REGISTER_AS(StateSink, Component, "EventArgTestStateSink") {
    t.Field("changed", &StateSink::changed);
    t.Method("OnState", &StateSink::OnState);
    t.Method("OnText", &StateSink::OnText);
}

namespace {
TEST(EventListArgumentTest, EntriesGetTheRaisedValueUnlessTheyCarryTheirOwn) {
    Harness h;
    std::unique_ptr<GameObject> tpl = GameObject::CreateTemplate("Sink");
    auto* sink = tpl->AddComponent<StateSink>();
    EventListEntry dynamicBool{Ref<Object>(sink), "OnState", "", false};
    EventListEntry dynamicText{Ref<Object>(sink), "OnText", "", false};
    // The last value marks the argument as the entry's own: this one passes "always" whatever is
    // raised, while the two above pass on the raised value.
    EventListEntry fixedText{Ref<Object>(sink), "OnText", "always", true};
    sink->changed.entries = {dynamicBool, dynamicText, fixedText};

    GameObject* copy = h.world().Instantiate(*tpl);
    auto* live = copy->GetComponent<StateSink>();
    std::vector<bool> fromCode;
    // Added to the copy after it was made, so only the copy's list calls it. It receives the bool
    // itself, not the text "True".
    live->changed.listeners.Add([&](bool v) { fromCode.push_back(v); });
    live->changed.Invoke(true);
    live->changed.Invoke(false);
    EXPECT_EQ(live->got, (std::vector<std::string>{"on", "text:True", "text:always", "off", "text:False", "text:always"}))
        << "the copy's entries point at the copy";
    // Had the copied entries still pointed at the template's component, the calls would have
    // landed here.
    EXPECT_TRUE(sink->got.empty());
    EXPECT_EQ(fromCode, (std::vector<bool>{true, false}));
}

TEST(EventListArgumentTest, ABoolOperationReadsTheTextItIsCalledWith) {
    struct Case {
        const char* text;
        const char* got;
    };
    // Only "True", "true" and "1" count as on here; the empty text and "yes" give off rather than
    // a failed call.
    const Case cases[] = {{"True", "on"}, {"true", "on"}, {"1", "on"}, {"False", "off"}, {"", "off"}, {"yes", "off"}};
    for (const Case& c : cases) {
        // A new world and sink for each row, so got holds exactly the one call made below.
        Harness h;
        auto* sink = h.world().CreateGameObject("Sink")->AddComponent<StateSink>();
        ASSERT_TRUE(CallMethod(sink, "OnState", c.text));
        ASSERT_EQ(sink->got.size(), 1u);
        EXPECT_EQ(sink->got[0], c.got) << '"' << c.text << '"';
    }
}
}  // namespace
