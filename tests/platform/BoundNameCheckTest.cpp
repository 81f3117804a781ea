// Names content binds to code are found when the template that holds them loads: an event list's
// operation on a component or on a scene object, an entry without a target, a timed call the type
// makes on itself. One line each, naming the file, the object, the field and the name.
#include <gtest/gtest.h>

#include "platform/base/Json.h"
#include "platform/object/EventList.h"
#include "platform/object/Reflect.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {
class BindProbe : public Component {
    SALON_TYPE(BindProbe)
public:
    EventList onDone;
    EventListOf<bool> onChanged;
    void Ping() {}
};

// Calls "Later" on itself, which it does not have.
class LateProbe : public Component {
    SALON_TYPE(LateProbe)
public:
    void Ping() {}
};
}  // namespace

SALON_REGISTER(BindProbe, Component) {
    t.Field("onDone", &BindProbe::onDone);
    t.Field("onChanged", &BindProbe::onChanged);
    t.Method("Ping", &BindProbe::Ping);
    t.TimedCall("Ping");
}

SALON_REGISTER(LateProbe, Component) {
    t.Method("Ping", &LateProbe::Ping);
    t.TimedCall("Later");
}

TEST(BoundNameCheck, EveryBoundNameIsResolvedWhenTheTemplateLoads) {
    // The root "Board" holds a BindProbe whose lists are given; its child "Lamp" holds a BindProbe.
    const struct {
        const char* lists;  // members of the root's BindProbe
        const char* says;   // the one error line's words, "" for none
    } cases[] = {
        {R"("onDone": [{"target": {"ref": "", "component": "BindProbe"}, "method": "Ping"}])", ""},
        {R"("onDone": [{"target": {"ref": "Lamp"}, "method": "Ping"}])", ""},
        {R"("onChanged": [{"target": {"ref": "Lamp", "component": "BindProbe"}, "method": "Ping"}])", ""},
        {R"("onDone": [{"target": {"ref": "", "component": "BindProbe"}, "method": "Pnig"}])",
         R"(Board.json: Board: BindProbe.onDone[0]: unknown event-list action "Pnig": BindProbe has no such operation)"},
        {R"("onDone": [{"target": {"ref": ""}, "method": "Ping"}, {"target": {"ref": "Lamp"}, "method": "Pong"}])",
         R"(Board.json: Board: BindProbe.onDone[1]: unknown event-list action "Pong": no component of "Lamp" has that operation)"},
        {R"("onChanged": [{"method": "Ping"}])",
         R"(Board.json: Board: BindProbe.onChanged[0]: unknown event-list action "Ping": its target is missing)"},
    };
    for (const auto& c : cases) {
        Harness h;
        Log::ClearCapture();
        JsonValue json;
        std::string error;
        const std::string text = std::string(R"({"name": "Board", "components": [{"type": "BindProbe", )") + c.lists +
                                 R"(}], "children": [{"name": "Lamp", "components": [{"type": "BindProbe"}]}]})";
        ASSERT_TRUE(ParseJson(text, json, error)) << error;
        int errors = -1;
        auto tpl = SceneLoader::BuildTemplate(json, "Board.json", "GameObject", {}, &errors);
        ASSERT_NE(tpl, nullptr);
        SCOPED_TRACE(c.lists);
        EXPECT_EQ(errors, *c.says ? 1 : 0);
        if (*c.says) {
            EXPECT_TRUE(h.Logged(LogLevel::Error, c.says));
        }
    }
}

TEST(BoundNameCheck, ATimedCallTheTypeDoesNotHaveIsReportedWhereAnObjectOfItLoads) {
    Harness h;
    Log::ClearCapture();
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"name": "Clock", "children": [{"name": "Hand", "components": [{"type": "LateProbe"}]}]})",
                          json, error));
    int errors = -1;
    auto tpl = SceneLoader::BuildTemplate(json, "Clock.json", "GameObject", {}, &errors);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(h.Logged(LogLevel::Error, R"(Clock.json: Clock/Hand: LateProbe: unknown timed call "Later": LateProbe has no such operation)"));
}
