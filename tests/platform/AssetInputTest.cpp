// Hostile asset text: numbers beyond a double, nesting beyond the limit, and integer fields given
// values their C++ type cannot hold. Each is one clear message and never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/Json.h"
#include "platform/object/Reflect.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {
// The fixed underlying type sets the range a value is checked against: 256 is refused as outside
// 0..255, while 1 (Fast) is read.
enum class Speed : uint8_t { Slow, Fast };

// Each field is of a different integer width or kind. The defaults add up to 7 + 7 + 7 + 0 = 21
// (Slow is 0), the sum the integer test expects after a refused value, so a changed default must
// be changed there too.
class CounterProbe : public Component {
    SALON_TYPE(CounterProbe)
public:
    int count = 7;
    uint16_t small = 7;
    int64_t wide = 7;
    Speed speed = Speed::Slow;
};

// The numeric defaults add up to 7 + 7 + (7 + 7 + 7) = 35, the sum the float test expects after a
// refusal. None of them is 0, so a field reset to zero would show.
class FloatProbe : public Component {
    SALON_TYPE(FloatProbe)
public:
    float delay = 7;
    double total = 7;
    Vector3 where{7, 7, 7};
    Quaternion turn;
};
}  // namespace

// These strings are the keys the test scenes use and the names the expected messages quote, so
// renaming one means changing the case tables as well.
SALON_REGISTER(CounterProbe, Component) {
    t.Field("count", &CounterProbe::count);
    t.Field("small", &CounterProbe::small);
    t.Field("wide", &CounterProbe::wide);
    t.Field("speed", &CounterProbe::speed);
}

SALON_REGISTER(FloatProbe, Component) {
    t.Field("delay", &FloatProbe::delay);
    t.Field("total", &FloatProbe::total);
    t.Field("where", &FloatProbe::where);
    t.Field("turn", &FloatProbe::turn);
}

TEST(AssetInput, NumberBeyondADoubleIsAParseErrorWithItsPlace) {
    JsonValue v;
    std::string error;
    EXPECT_FALSE(ParseJson("{\"objects\": [\n  1e400]}", v, error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // A syntax error keeps the library's own position.
    EXPECT_FALSE(ParseJson("[1, 2,, 3]", v, error));
    // Counting from 1, the second comma of "2,," is the seventh character of the text.
    EXPECT_NE(error.find("column 7"), std::string::npos) << error;
}

TEST(AssetInput, NestingIsRefusedBeyondTheLimitAndAcceptedUpToIt) {
    JsonValue v;
    std::string error;
    // The brackets are balanced, so depth is the only reason to refuse this text.
    std::string deep(50000, '[');
    EXPECT_FALSE(ParseJson(deep + std::string(50000, ']'), v, error));
    EXPECT_NE(error.find("nesting deeper than " + std::to_string(kJsonMaxDepth)), std::string::npos) << error;

    // kJsonMaxDepth - 1 arrays around one object make exactly kJsonMaxDepth levels, the deepest
    // text that must still be read.
    std::string atLimit(kJsonMaxDepth - 1, '[');
    atLimit.append("{\"a\": 1}").append(kJsonMaxDepth - 1, ']');
    ASSERT_TRUE(ParseJson(atLimit, v, error)) << error;
    const JsonValue* inner = &v;
    // Takes kJsonMaxDepth - 1 steps, one through each array, and so ends on the innermost object.
    for (size_t i = 0; i + 1 < kJsonMaxDepth; ++i) inner = &(*inner)[0];
    EXPECT_EQ(inner->GetNumber("a"), 1);
    // Dump puts no blank after the colon: {"a": 1} has 8 characters and comes back as {"a":1} with
    // 7.
    EXPECT_EQ(v.Dump().size(), atLimit.size() - 1) << "the tree at the limit writes back (without the blank)";
}

// Plain asset text takes a quick reader and everything else the full parser; either way a text
// reads as the full parser reads it: integers through 64 bits ("-0" is 0, 2^53 + 1 rounds), other
// numbers correctly rounded, and comments,
// \u escapes and numbers at the edges of a double handed on.
TEST(AssetInput, EveryTextReadsAsTheFullParserReadsIt) {
    struct Case {
        const char* text;
        const char* dump;
        double number;  // the exact value of a number, or of the first array item
    };
    // Several rows differ only in the bits of the number: "-0" is read as an integer and gives +0,
    // "-0.0" keeps its sign, and both are written as 0. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, so it becomes 9007199254740992.
    const Case cases[] = {
        {"-0", "0", 0.0},
        {"-0.0", "0", -0.0},
        {"[0.1, 2]", "[0.1,2]", 0.1},
        {"9007199254740993", "9.007199254740992e+15", 9007199254740992.0},
        {"-123456789012345678", "-1.2345678901234568e+17", -123456789012345678.0},
        {"18446744073709551615", "1.8446744073709552e+19", 18446744073709551615.0},
        {"1e-400", "0", 0.0},
        {"4.9e-324", "5e-324", 4.9e-324},
        {"[1.7976931348623157e308]", "[1.7976931348623157e+308]", 1.7976931348623157e308},
        {"\"t\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"t\\\"\\\\/\\b\\f\\n\\r\\t\"", 0},
        {"\"a\\u0041\"", "\"aA\"", 0},
        {"[1, /* a comment */ 2] // and another", "[1,2]", 1},
        {" {\"m\": [true, false, null, [], {}]} ", "{\"m\":[true,false,null,[],{}]}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue v;
        std::string error;
        ASSERT_TRUE(ParseJson(c.text, v, error)) << error;
        EXPECT_EQ(v.Dump(), c.dump);
        // An array is judged by its first item and everything else by itself. An empty array stays
        // as it is, since it has no item 0 to read.
        const JsonValue& n = v.IsArray() && v.Size() > 0 ? v[0] : v;
        // Strings, objects and the like are settled by the Dump comparison above; their number
        // column is only a filler.
        if (!n.IsNumber()) continue;
        const double got = n.AsNumber();
        // Compares the bytes because == holds 0.0 and -0.0 to be equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &c.number, sizeof got), 0) << got;
    }
    // "\"\t\"" holds a real tab between the quotes, which JSON allows only in escaped form. The
    // last text repeats "a" with another key in between, so comparing neighbouring keys would not
    // be enough to find it.
    for (const char* wrong : {"", "01", "1.", ".5", "+1", "[1,]", "{\"a\":1,}", "\"\t\"", "[1 2]", "tru", "\"open", "[1]x",
                              "{\"a\": 1, \"b\": 2, \"a\": 3}"}) {
        JsonValue v;
        std::string error;
        EXPECT_FALSE(ParseJson(wrong, v, error)) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

TEST(AssetInput, ARepeatedKeyIsAnErrorNamingTheObject) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"a": 1, "a": 2})", "the key \"a\" appears twice in the top-level object"},
        {R"({"objects": [{"name": "A"}, {"name": "UIRoot", "components": [{"type": "T", "speed": 1, "speed": 2}]}]})",
         "the key \"speed\" appears twice in the object at objects[1] (\"UIRoot\").components[0]"},
    };
    for (const Case& c : cases) {
        JsonValue v;
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, v, error)) << c.text;
        // The whole message is compared, so the path counts too: indexes start at 0, and an object
        // on the way that has a name shows it in brackets, as in objects[1] ("UIRoot").
        EXPECT_EQ(error, c.message);
    }
}

// Float fields: every finite value of a meaningful size is read, 0 and negative ones included;
// infinity-to-be and absurd magnitudes are refused with the file and field named.
TEST(AssetInput, FloatFieldsRefuseNonFiniteAndOutOfRangeValues) {
    Harness h;
    struct Case {
        const char* field;
        const char* value;
        const char* message;  // empty: accepted
    };
    // The limits belong to the kind of field: 1e9 for single numbers, whether float or double, and
    // 1e6 for each part of a vector. The limit itself is accepted, as the rows with 1e9 and 1e6
    // show. A vector may be an array or an object naming only some parts, and the message quotes
    // the value in the form it was given.
    const Case cases[] = {
        {"delay", "0", ""},
        {"delay", "-3.5", ""},
        {"delay", "1e9", ""},
        {"delay", "1e39", "Scenes/Probe.json: F3: FloatProbe.delay: 1e+39 is outside the field's range (finite numbers from -1e+09 to 1e+09)"},
        {"delay", "1e300", "FloatProbe.delay: 1e+300 is outside the field's range"},
        {"total", "-2e9", "FloatProbe.total: -2000000000 is outside the field's range"},
        {"where", "[0, -20, 1e6]", ""},
        {"where", "[0, 1e38, 0]", "FloatProbe.where: [0,1e+38,0] is outside the field's range (finite numbers from -1e+06 to 1e+06)"},
        {"where", "{\"y\": 1e7}", "FloatProbe.where: {\"y\":10000000} is outside the field's range"},
        {"turn", "[0, 90, 0]", ""},
        {"turn", "[0, 1e30, 0]", "FloatProbe.turn: [0,1e+30,0] is outside the field's range"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The name is the row's index, and the row with 1e39 expects "F3" in its message, so
        // inserting or moving rows above it means changing that text. A name of its own also keeps
        // Find from returning an earlier row's object.
        const std::string name = "F" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        Log::ClearCapture();
        JsonValue scene;
        std::string error;
        // The value is pasted in as raw JSON, so a row can give a number, an array or an object.
        // Row 0 ends in {"type": "FloatProbe", "delay": 0}]}]}.
        std::string text = R"({"objects": [{"name": ")";
        text.append(name).append(R"(", "components": [{"type": "FloatProbe", ")");
        text.append(c.field).append("\": ").append(c.value).append("}]}]}");
        ASSERT_TRUE(ParseJson(text, scene, error)) << error;
        int errors = 0;
        // A refused field does not fail the load: the call still returns true, the object exists,
        // and the refusal shows only in the error count and the log.
        ASSERT_TRUE(SceneLoader::LoadSceneJson(h.world(), scene, "Scenes/Probe.json", &errors));
        FloatProbe* probe = h.world().Find(name)->GetComponent<FloatProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(errors, *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_TRUE(h.Logged(LogLevel::Error, c.message));
            EXPECT_EQ(probe->delay + probe->total + probe->where.x + probe->where.y + probe->where.z, 35)
                << "a refused value leaves the field as it was";
        }
    }
}

TEST(AssetInput, IntegerFieldsRefuseWhatTheirTypeCannotHold) {
    Harness h;
    struct Case {
        const char* field;
        const char* value;
        const char* message;  // empty: accepted
    };
    // Both ends of the int range are accepted and values past them refused. For the 64-bit field
    // 9.3e18 lies above 2^63 - 1 (about 9.22e18), while -9.2e18 still fits. A quoted "5" is not
    // converted; it is refused for its kind.
    const Case cases[] = {
        {"count", "1e20", "Scenes/Probe.json: P0: CounterProbe.count: 1e+20 is not a whole number in -2147483648..2147483647"},
        {"count", "3000000000", "CounterProbe.count: 3000000000 is not a whole number in -2147483648..2147483647"},
        {"count", "2.5", "CounterProbe.count: 2.5 is not a whole number"},
        {"count", "-2147483648", ""},
        {"count", "2147483647", ""},
        {"count", "\"5\"", "CounterProbe.count: expected a whole number, got a text"},
        {"small", "65536", "CounterProbe.small: 65536 is not a whole number in 0..65535"},
        {"small", "-1", "CounterProbe.small: -1 is not a whole number in 0..65535"},
        {"wide", "9.3e18", "CounterProbe.wide: 9.3e+18 is not a whole number in -9223372036854775808..9223372036854775807"},
        {"wide", "-9.2e18", ""},
        {"speed", "256", "CounterProbe.speed: 256 is not a whole number in 0..255"},
        {"speed", "1", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "P" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // Drops what earlier rows logged, so that Logged can only find a message from this row's
        // load.
        Log::ClearCapture();
        JsonValue scene;
        std::string error;
        std::string text = R"({"objects": [{"name": ")";
        text.append(name).append(R"(", "components": [{"type": "CounterProbe", ")");
        text.append(c.field).append("\": ").append(c.value).append("}]}]}");
        ASSERT_TRUE(ParseJson(text, scene, error)) << error;
        int errors = 0;
        ASSERT_TRUE(SceneLoader::LoadSceneJson(h.world(), scene, "Scenes/Probe.json", &errors));
        GameObject* go = h.world().Find(name);
        ASSERT_NE(go, nullptr);
        CounterProbe* probe = go->GetComponent<CounterProbe>();
        ASSERT_NE(probe, nullptr);
        if (*c.message) {
            EXPECT_EQ(errors, 1);
            EXPECT_TRUE(h.Logged(LogLevel::Error, c.message));
            // The cast is needed because an enum class does not convert to a number by itself.
            // Untouched fields give 7 + 7 + 7 + 0.
            EXPECT_EQ(probe->count + probe->small + probe->wide + static_cast<int>(probe->speed), 21)
                << "a refused value leaves the field as it was";
        } else {
            EXPECT_EQ(errors, 0);
        }
    }
}
