// The two JSON readers agree: text the small reader accepts must read the same through the
// library's parser. A comment appended to valid text sends it down the library's path (the small
// reader gives up on comments) without changing what it means.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Json.h"

namespace {
bool Same(const JsonValue& a, const JsonValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case JsonValue::Kind::Null: return true;
        case JsonValue::Kind::Bool: return a.AsBool() == b.AsBool();
        case JsonValue::Kind::Number: {
            const double x = a.AsNumber(), y = b.AsNumber();
            return std::memcmp(&x, &y, sizeof x) == 0;  // bit for bit: -0 and 0 differ
        }
        case JsonValue::Kind::String: return a.AsString() == b.AsString();
        case JsonValue::Kind::Array:
            if (a.Size() != b.Size()) return false;
            for (size_t i = 0; i < a.Size(); ++i)
                if (!Same(a[i], b[i])) return false;
            return true;
        case JsonValue::Kind::Object:
            if (a.Members().size() != b.Members().size()) return false;
            for (size_t i = 0; i < a.Members().size(); ++i)
                if (a.Members()[i].first != b.Members()[i].first || !Same(a.Members()[i].second, b.Members()[i].second))
                    return false;
            return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue first, second;
    std::string error;
    if (!ParseJson(text, first, error)) return 0;
    if (!ParseJson(text + "\n/**/", second, error) || !Same(first, second)) std::abort();
    return 0;
}
