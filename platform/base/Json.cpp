#include "platform/base/Json.h"
#include "platform/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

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
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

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

bool JsonValue::Take(std::string_view key, JsonValue& out) {
    if (kind_ != Kind::Object) return false;
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->first != key) continue;
        out = std::move(it->second);
        members_.erase(it);
        return true;
    }
    return false;
}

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
    bool number_integer(number_integer_t n) override { return Put(JsonValue::MakeNumber(static_cast<double>(n))); }
    bool number_unsigned(number_unsigned_t n) override { return Put(JsonValue::MakeNumber(static_cast<double>(n))); }
    bool number_float(number_float_t d, const string_t&) override { return Put(JsonValue::MakeNumber(d)); }
    bool string(string_t& s) override { return Put(JsonValue::MakeString(std::move(s))); }
    bool binary(binary_t&) override { return Put(JsonValue()); }
    bool start_object(std::size_t) override { return Open(JsonValue::MakeObject()); }
    bool key(string_t& k) override {
        // A repeated key is an error: which value the content meant cannot be told.
        if (open_.back().Has(k)) {
            error = "the key \"" + k + "\" appears twice in " + Where();
            return false;
        }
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
            open_.back().Set(std::move(keys_.back()), std::move(v));
        }
        return true;
    }
    bool Open(JsonValue container) {
        if (open_.size() >= kJsonMaxDepth) {
            // The parser's own byte count is not passed to this event: name the depth instead.
            error = "nesting deeper than " + std::to_string(kJsonMaxDepth) + " arrays and objects";
            return false;
        }
        open_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        JsonValue done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return Put(std::move(done));
    }

    // The object being filled, by its place from the top ("objects[2] (\"UIRoot\").components[0]"),
    // with the name of each object on the way that has one.
    std::string Where() const {
        std::string at;
        for (size_t i = 0; i + 1 < open_.size(); ++i) {
            if (open_[i].IsArray()) at += "[" + std::to_string(open_[i].Size()) + "]";
            else at += (at.empty() ? "" : ".") + keys_[i];
            const JsonValue* name = open_[i + 1].IsObject() ? open_[i + 1].Find("name") : nullptr;
            if (name && name->IsString()) at += " (\"" + name->AsString() + "\")";
        }
        return at.empty() ? "the top-level object" : "the object at " + at;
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

std::string JsonValue::Dump() const { return ToNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

namespace {
// The reader for asset files as they are written (the generated meshes are most of the start-up's
// bytes): plain JSON with ASCII text and the short escapes. Anything else it meets (comments, \u
// escapes, other bytes, a syntax error, a number out of range, nesting beyond the limit, an
// integer too long to read exactly here) makes it give up, and the full parser reads the text
// from the start, with its messages. What it builds is exactly what the full parser builds.
class FastReader {
public:
    explicit FastReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Read(JsonValue& out) {
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }
    bool Value(JsonValue& out, size_t depth) {
        SkipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = JsonValue::MakeString(std::move(s));
                return true;
            }
            case 't':
                if (!Literal("true", 4)) return false;
                out = JsonValue::MakeBool(true);
                return true;
            case 'f':
                if (!Literal("false", 5)) return false;
                out = JsonValue::MakeBool(false);
                return true;
            case 'n':
                if (!Literal("null", 4)) return false;
                out = JsonValue();
                return true;
            default: return Number(out);
        }
    }
    bool Array(JsonValue& out, size_t depth) {
        if (depth > kJsonMaxDepth) return false;
        ++p_;
        out = JsonValue::MakeArray();
        // A mesh is arrays of thousands of [x, y, z]: each array gets its room once instead of
        // growing item by item (only near the top, so deep nesting is not scanned over and over).
        if (depth <= kCountedDepth) out.Reserve(CountItems());
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!Value(item, depth)) return false;
            out.Push(std::move(item));
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }
    bool Object(JsonValue& out, size_t depth) {
        if (depth > kJsonMaxDepth) return false;
        ++p_;
        out = JsonValue::MakeObject();
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            JsonValue value;
            if (!Value(value, depth)) return false;
            if (out.Has(key)) return false;  // a repeated key: the full parser names it
            out.Set(std::move(key), std::move(value));
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }
    bool String(std::string& out) {
        ++p_;  // the opening quote
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(run, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u and anything else
            }
            run = ++p_;
        }
    }
    static constexpr size_t kCountedDepth = 8;
    // The items of the array whose '[' was just passed, counted by its commas at its own level (a
    // hint for the room to reserve: a malformed text is refused later anyway).
    size_t CountItems() const {
        size_t commas = 0, depth = 0;
        bool any = false;
        for (const char* q = p_; q < end_; ++q) {
            switch (*q) {
                case '"':
                    for (++q; q < end_ && *q != '"'; ++q)
                        if (*q == '\\') ++q;
                    any = true;
                    break;
                case '[':
                case '{': ++depth; any = true; break;
                case ']':
                case '}':
                    if (depth == 0) return any ? commas + 1 : 0;
                    --depth;
                    break;
                case ',': commas += depth == 0; break;
                case ' ':
                case '\n':
                case '\r':
                case '\t': break;
                default: any = true;
            }
        }
        return 0;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Number(JsonValue& out) {
        const char* start = p_;
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        if (q == end_ || !Digit(*q)) return false;
        if (*q == '0') {
            ++q;
        } else {
            while (q < end_ && Digit(*q)) ++q;
        }
        bool integer = true;
        if (q < end_ && *q == '.') {
            integer = false;
            if (++q == end_ || !Digit(*q)) return false;
            while (q < end_ && Digit(*q)) ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            integer = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !Digit(*q)) return false;
            while (q < end_ && Digit(*q)) ++q;
        }
        if (integer) {
            // Read as a 64-bit integer and then turned into a double, as the full parser does
            // ("-0" is 0). Up to 18 digits always fit.
            const char* d = start + (*start == '-');
            if (q - d > 18) return false;
            long long n = 0;
            for (; d < q; ++d) n = n * 10 + (*d - '0');
            out = JsonValue::MakeNumber(static_cast<double>(*start == '-' ? -n : n));
        } else {
            // Correctly rounded, as strtod is; out of range is left to the full parser.
            double v = 0;
            auto [ptr, ec] = NumberText::Parse(start, q, v);
            if (ec != std::errc() || ptr != q || !std::isfinite(v) || (v == 0 && !AllZeroDigits(start, q)) ||
                (v != 0 && std::fabs(v) < std::numeric_limits<double>::min()))
                return false;
            out = JsonValue::MakeNumber(v);
        }
        p_ = q;
        return true;
    }
    // True when the mantissa of a number has only zero digits (a true zero, not an underflow).
    static bool AllZeroDigits(const char* p, const char* end) {
        for (; p < end && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9') return false;
        return true;
    }

    const char* p_;
    const char* end_;
};
}  // namespace

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
    if (JsonValue fast; FastReader(text).Read(fast)) {
        out = std::move(fast);
        return true;
    }
    TreeBuilder builder(text);
    bool ok = false;
    try {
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
