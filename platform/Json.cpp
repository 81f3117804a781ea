#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <functional>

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
JsonValue FromNlohmann(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean: return JsonValue::MakeBool(j.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
        case nlohmann::ordered_json::value_t::number_float: return JsonValue::MakeNumber(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return JsonValue::MakeString(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            JsonValue a = JsonValue::MakeArray();
            for (const auto& e : j) a.Push(FromNlohmann(e));
            return a;
        }
        case nlohmann::ordered_json::value_t::object: {
            JsonValue o = JsonValue::MakeObject();
            for (auto it = j.begin(); it != j.end(); ++it) o.Set(it.key(), FromNlohmann(it.value()));
            return o;
        }
        default: return JsonValue();
    }
}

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

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
    // Parse into an ordered tree so members keep the order they were written in.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false, true);
    if (j.is_discarded()) {
        // The non-throwing parse gives no position; ask the throwing one for its message.
        try {
            // It throws, since the same text did not parse above; kept in a name only to be dropped.
            nlohmann::json again = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
            (void)again;
            error = "not valid JSON";
        } catch (const nlohmann::json::parse_error& e) {
            error = e.what();
        }
        return false;
    }
    out = FromNlohmann(j);
    return true;
}
