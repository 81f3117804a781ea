// Reading and writing an enumeration field by the names of its values ("Trigger", "IfNot"),
// with the number accepted as well. Include it in the source file that registers the field and
// declare the field codec of the enumeration there:
//
//   template <> struct FieldCodec<Shape> : NamedEnumCodec<Shape, kShapeNames> {};
#pragma once
#include <array>
#include <cmath>
#include <string>

#include "platform/object/Reflect.h"

template <class E, size_t N>
bool LoadNamedEnum(E& f, const JsonValue& v, LoadContext& ctx, const std::array<const char*, N>& names) {
    if (v.IsString()) {
        for (size_t i = 0; i < N; ++i)
            if (v.AsString() == names[i]) {
                f = static_cast<E>(i);
                return true;
            }
    } else if (v.IsNumber()) {
        double d = v.AsNumber();
        if (d >= 0 && d < static_cast<double>(N) && d == std::floor(d)) {
            f = static_cast<E>(static_cast<int>(d));
            return true;
        }
    }
    std::string what = "one of";
    for (size_t i = 0; i < N; ++i) what += std::string(i ? ", " : " ") + names[i];
    ctx.Expected(what, v);
    return false;
}

// The values are 0, 1, 2, ... in the order of `Names`.
template <class E, const auto& Names>
struct NamedEnumCodec : PlainCopy<E> {
    static bool Load(E& f, const JsonValue& v, LoadContext& ctx) { return LoadNamedEnum(f, v, ctx, Names); }
    static JsonValue Save(E f) {
        size_t i = static_cast<size_t>(f);
        return i < Names.size() ? JsonValue::MakeString(Names[i]) : JsonValue::MakeNumber(static_cast<double>(i));
    }
};
