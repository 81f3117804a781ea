// A small JSON tree: what asset files are read into, so that the parser's heavy header stays in one
// source file. Objects keep their member order.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue MakeBool(bool b);
    static JsonValue MakeNumber(double d);
    static JsonValue MakeString(std::string s);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }
    static const char* KindName(Kind k);

    bool AsBool() const { return bool_; }
    double AsNumber() const { return number_; }
    const std::string& AsString() const { return string_; }

    // Arrays
    const std::vector<JsonValue>& Items() const { return items_; }
    size_t Size() const { return kind_ == Kind::Array ? items_.size() : members_.size(); }
    const JsonValue& operator[](size_t i) const { return items_[i]; }
    void Push(JsonValue v) { items_.push_back(std::move(v)); }
    void Reserve(size_t items) { items_.reserve(items); }

    // Objects
    const std::vector<std::pair<std::string, JsonValue>>& Members() const { return members_; }
    const JsonValue* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    void Set(std::string key, JsonValue v);
    // Moves the member `key` out into `out` and removes it; false when there is none.
    bool Take(std::string_view key, JsonValue& out);

    // Typed reads with a fallback for a missing or differently typed member.
    std::string GetString(std::string_view key, std::string fallback = "") const;
    double GetNumber(std::string_view key, double fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;

    std::string Dump() const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// Arrays and objects nested deeper than this are refused: every asset stays far below it, and a
// tree this deep is still walked, copied and destroyed well within the stack.
constexpr size_t kJsonMaxDepth = 256;

// Parses `text`; on a syntax error, a number out of range (1e400) or nesting beyond kJsonMaxDepth
// returns false and sets `error` to a message with the position. Never throws.
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);
