/*
 * Turns JSON text into a JsonValue tree and back. ParseJson feeds the text to nlohmann's event
 * parser, whose callbacks drive a TreeBuilder: containers still being read wait on a stack, and a
 * finished value moves into the one on top, or into root when the stack is empty. Dump goes the
 * other way through an ordered nlohmann tree. The caller's tree is replaced only after a parse has
 * succeeded.
 */
#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <functional>

// The Make functions start from a default Null value and set the kind with its own payload. The
// other payloads keep their defaults, so AsNumber on a text reads 0.
JsonValue JsonValue::MakeBool(bool b) {
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}
JsonValue JsonValue::MakeNumber(double d) {
    JsonValue v;
    v.kind_ = Kind::Number;
    v.number_ = d;
    return v;
}
JsonValue JsonValue::MakeString(std::string s) {
    JsonValue v;
    v.kind_ = Kind::String;
    v.string_ = std::move(s);
    return v;
}
JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.kind_ = Kind::Array;
    return v;
}
JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.kind_ = Kind::Object;
    return v;
}

const char* JsonValue::KindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Number: return "a number";
        case Kind::String: return "a text";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "?";
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    // A linear scan in member order. The pointer leads into members_, so a later Set that adds a
    // member can leave it dangling.
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

// On anything but an object this first discards the value and starts an empty object. A known name
// keeps its place and gets the new value: setting a, b, then a again leaves the order a, b.
void JsonValue::Set(std::string key, JsonValue v) {
    if (kind_ != Kind::Object) {
        *this = MakeObject();
    }
    for (auto& [k, old] : members_) {
        if (k == key) {
            old = std::move(v);
            return;
        }
    }
    members_.emplace_back(std::move(key), std::move(v));
}

// Nothing is converted: the number 5 read as a text gives the fallback.
std::string JsonValue::GetString(std::string_view key, std::string fallback) const {
    const JsonValue* v = Find(key);
    return v && v->IsString() ? v->string_ : fallback;
}
double JsonValue::GetNumber(std::string_view key, double fallback) const {
    const JsonValue* v = Find(key);
    return v && v->IsNumber() ? v->number_ : fallback;
}
bool JsonValue::GetBool(std::string_view key, bool fallback) const {
    const JsonValue* v = Find(key);
    return v && v->IsBool() ? v->bool_ : fallback;
}

namespace {
// Line and column (both from 1) of the byte at `offset`.
std::string PositionOf(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the tree straight from the parser's events, so that no step recurses over the nesting
// and the depth can be refused before anything deep is built.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TreeBuilder(std::string_view text) : text_(text) {}

    bool null() override { return Put(JsonValue()); }
    bool boolean(bool b) override { return Put(JsonValue::MakeBool(b)); }
    // Numbers are held as double, so integers beyond 2^53 may be rounded.
    bool number_integer(number_integer_t n) override { return Put(JsonValue::MakeNumber(static_cast<double>(n))); }
    bool number_unsigned(number_unsigned_t n) override { return Put(JsonValue::MakeNumber(static_cast<double>(n))); }
    bool number_float(number_float_t d, const string_t&) override { return Put(JsonValue::MakeNumber(d)); }
    bool string(string_t& s) override { return Put(JsonValue::MakeString(std::move(s))); }
    bool binary(binary_t&) override { return Put(JsonValue()); }
    bool start_object(std::size_t) override { return Open(JsonValue::MakeObject()); }
    // A name arrives before its value, so it waits in the innermost object's slot until Put takes
    // it.
    bool key(string_t& k) override {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::MakeArray()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // The library's message already says where for syntax errors; a number out of range or a
        // bad escape is named here with the place it was found.
        std::string what = e.what();
        // position counts the bytes read, so one less is the offset of the last of them. The test
        // for zero keeps the unsigned subtraction from wrapping.
        if (what.find("line ") == std::string::npos) what += " at " + PositionOf(text_, position ? position - 1 : 0);
        error = what;
        return false;
    }

    JsonValue root;
    std::string error;

private:
    bool Put(JsonValue v) {
        if (open_.empty()) {
            root = std::move(v);
        } else if (open_.back().IsArray()) {
            open_.back().Push(std::move(v));
        } else {
            // A name repeated in the text goes through Set as well, so its last value wins.
            open_.back().Set(std::move(keys_.back()), std::move(v));
        }
        return true;
    }
    bool Open(JsonValue container) {
        // With the limit at 256, the 257th nested container is refused. Returning false stops the
        // parser without a parse_error event, so the message set here is the one reported.
        if (open_.size() >= kJsonMaxDepth) {
            // The parser's own byte count is not passed to this event: name the depth instead.
            error = "nesting deeper than " + std::to_string(kJsonMaxDepth) + " arrays and objects";
            return false;
        }
        open_.push_back(std::move(container));
        // Arrays get a slot too, though they have no names, so that both stacks stay the same
        // length and Close can pop them together.
        keys_.emplace_back();
        return true;
    }
    // The container must leave the stack before Put, which takes the top as the parent. For
    // {"a":[1]} the array receives 1, is popped, and is then stored under a in the object beneath
    // it.
    bool Close() {
        JsonValue done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return Put(std::move(done));
    }

    std::string_view text_;
    std::vector<JsonValue> open_;     // the arrays and objects being filled, outermost first
    std::vector<std::string> keys_;   // per open object, the member whose value comes next
};

nlohmann::ordered_json ToNlohmann(const JsonValue& v) {
    switch (v.kind()) {
        case JsonValue::Kind::Null: return nullptr;
        case JsonValue::Kind::Bool: return v.AsBool();
        case JsonValue::Kind::Number: {
            double d = v.AsNumber();
            // Whole numbers are written without a fraction, so 3.0 gives 3. Below 9e15 a double
            // holds each integer exactly and the cast fits; larger values and infinities stay
            // double.
            if (std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<long long>(d);
            return d;
        }
        case JsonValue::Kind::String: return v.AsString();
        case JsonValue::Kind::Array: {
            auto a = nlohmann::ordered_json::array();
            for (const auto& e : v.Items()) a.push_back(ToNlohmann(e));
            return a;
        }
        case JsonValue::Kind::Object: {
            auto o = nlohmann::ordered_json::object();
            for (const auto& [k, e] : v.Members()) o[k] = ToNlohmann(e);
            return o;
        }
    }
    return nullptr;
}
}  // namespace

// Compact output with non-ASCII text left as it is. Invalid UTF-8 becomes U+FFFD, where the
// default handler would throw.
std::string JsonValue::Dump() const { return ToNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
    TreeBuilder builder(text);
    bool ok = false;
    try {
        // Strict makes further content after the first value an error; comments in the text are
        // skipped.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        // The parser reports through the builder; anything else it throws is still a parse error.
        builder.error = e.what();
        ok = false;
    }
    if (!ok) {
        error = builder.error.empty() ? "not valid JSON" : builder.error;
        return false;
    }
    out = std::move(builder.root);
    return true;
}
