// Declaring a type's fields and operations: included by the source files that register types.
//
//   SALON_REGISTER(Hair, Component) {
//       t.Field("growTime", &Hair::growTime);
//       t.Method("OnCut", &Hair::OnCut);
//   }
//
// A field's C++ type picks its codec: bool, integers, enums, float, double, text, Vector2/3/4,
// Quaternion (Euler degrees [x,y,z] or [x,y,z,w]), Color ([r,g,b,a] or "#RRGGBBAA"), Ref<T>
// ({"ref": "Child/Path", "component": "Type"} inside the file, {"asset": "Data/Name"} for an asset,
// both for an object inside a template asset), std::vector of any of these, and registered structs.
#pragma once
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/base/Json.h"
#include "platform/math/Math.h"
#include "platform/object/BoundName.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class Component;
class GameObject;

// Source object -> copy, for remapping references while instantiating.
class CloneMap {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// State of one load: the file and field being read (for messages), and the references to resolve
// once the whole file is built.
class LoadContext {
public:
    std::string file;
    std::vector<std::string> path;  // field path being read
    int errors = 0;
    // Resolves a reference as the content writes it ({"ref": ...} or {"asset": ...}) to an object
    // (a scene object, a component or an asset); null with `why` set when it cannot.
    std::function<Object*(const JsonValue& reference, std::string& why)> resolve;
    std::vector<std::function<void()>> fixups;

    std::string Where() const;
    // "<file>: <field>: expected <what>, got <kind>"
    void Expected(const std::string& what, const JsonValue& got);
    void Fail(const std::string& message);
};

// Converts a resolved object to T: a component reference given as an object picks that object's
// component of the type; an object reference given as a component picks its object.
Object* ConvertRefTarget(Object* o, const std::type_info& wanted, bool wantGameObject, bool wantComponent,
                         const std::function<Object*(GameObject*)>& getComponent);
GameObject* OwnerObjectOf(Object* o);

template <class T>
concept RegisteredStruct = requires { T::StaticType(); } && !std::is_base_of_v<Object, T>;

template <class F, class = void>
struct FieldCodec;

template <class F>
inline bool LoadField(F& f, const JsonValue& v, LoadContext& ctx) { return FieldCodec<F>::Load(f, v, ctx); }
template <class F>
inline void CopyField(const F& src, F& dst, const CloneMap& m) { FieldCodec<F>::Copy(src, dst, m); }
template <class F>
inline JsonValue SaveField(const F& f) { return FieldCodec<F>::Save(f); }

template <class F>
struct PlainCopy {
    static void Copy(const F& s, F& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static bool Load(bool& f, const JsonValue& v, LoadContext& ctx) {
        if (v.IsBool()) { f = v.AsBool(); return true; }
        if (v.IsNumber()) { f = v.AsNumber() != 0; return true; }
        ctx.Expected("a boolean", v);
        return false;
    }
    static JsonValue Save(bool f) { return JsonValue::MakeBool(f); }
};

// True when `d` is a whole number inside [lo, hi], where the range is that of an integer type with
// `digits` value bits; out-of-range and fractional values would wrap or be undefined on conversion.
bool IsWholeInRange(double d, int digits, bool isSigned);
// "<file>: <field>: <value> is not a whole number in <lo>..<hi>"
void ReportIntegerRange(LoadContext& ctx, const JsonValue& v, long long lo, unsigned long long hi);

template <class F>
struct FieldCodec<F, std::enable_if_t<(std::is_integral_v<F> && !std::is_same_v<F, bool>) || std::is_enum_v<F>>> : PlainCopy<F> {
    using U = typename std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>, std::type_identity<F>>::type;
    static bool Load(F& f, const JsonValue& v, LoadContext& ctx) {
        if (!v.IsNumber()) {
            ctx.Expected("a whole number", v);
            return false;
        }
        using L = std::numeric_limits<U>;
        if (!IsWholeInRange(v.AsNumber(), L::digits, L::is_signed)) {
            ReportIntegerRange(ctx, v, static_cast<long long>(L::min()), static_cast<unsigned long long>(L::max()));
            return false;
        }
        f = static_cast<F>(static_cast<U>(v.AsNumber()));
        return true;
    }
    static JsonValue Save(F f) { return JsonValue::MakeNumber(static_cast<double>(static_cast<U>(f))); }
};

// The ranges of number fields, refused beyond with the file and field named (a float would turn
// 1e39 into infinity; far smaller magnitudes already make no sense in a game):
// - a single number (a time, a speed, an amount, a delay; 0 and negative values included): finite,
//   magnitude at most kNumberFieldLimit (1e9: 31 years in seconds);
// - a vector, rectangle, rotation or colour (positions, sizes, scales, angles): each component
//   finite, magnitude at most kVectorFieldLimit (1e6).
inline constexpr double kNumberFieldLimit = 1e9;
inline constexpr double kVectorFieldLimit = 1e6;
// True when every number of `v` (a number, or an array or object of them) is inside `limit`;
// one line naming the field otherwise.
bool NumbersInRange(LoadContext& ctx, const JsonValue& v, double limit);

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCopy<F> {
    static bool Load(F& f, const JsonValue& v, LoadContext& ctx) {
        if (!v.IsNumber()) { ctx.Expected("a number", v); return false; }
        if (!NumbersInRange(ctx, v, kNumberFieldLimit)) return false;
        f = static_cast<F>(v.AsNumber());
        return true;
    }
    static JsonValue Save(F f) { return JsonValue::MakeNumber(f); }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static bool Load(std::string& f, const JsonValue& v, LoadContext& ctx) {
        if (!v.IsString()) { ctx.Expected("a text", v); return false; }
        f = v.AsString();
        return true;
    }
    static JsonValue Save(const std::string& f) { return JsonValue::MakeString(f); }
};

// Reads n numbers from an array into out; false when the shape is wrong.
bool ReadNumbers(const JsonValue& v, float* out, size_t minCount, size_t maxCount, size_t& count);
JsonValue WriteNumbers(const float* in, size_t n);

template <>
struct FieldCodec<Vector2> : PlainCopy<Vector2> {
    static bool Load(Vector2& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Vector2& f) { return WriteNumbers(&f.x, 2); }
};
template <>
struct FieldCodec<Vector3> : PlainCopy<Vector3> {
    static bool Load(Vector3& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Vector3& f) { return WriteNumbers(&f.x, 3); }
};
template <>
struct FieldCodec<Vector4> : PlainCopy<Vector4> {
    static bool Load(Vector4& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Vector4& f) { return WriteNumbers(&f.x, 4); }
};
template <>
struct FieldCodec<Quaternion> : PlainCopy<Quaternion> {
    static bool Load(Quaternion& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Quaternion& f);
};
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static bool Load(Color& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Color& f) { return WriteNumbers(&f.r, 4); }
};
template <>
struct FieldCodec<Rect> : PlainCopy<Rect> {
    static bool Load(Rect& f, const JsonValue& v, LoadContext& ctx);
    static JsonValue Save(const Rect& f) { return WriteNumbers(&f.x, 4); }
};

JsonValue SaveRefName(const Object* o);

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Load(Ref<T>& f, const JsonValue& v, LoadContext& ctx) {
        f.Reset();
        if (v.IsNull()) return true;
        if (!v.IsObject() || (!v.Has("ref") && !v.Has("asset"))) {
            ctx.Expected("a reference {\"ref\": ...} or {\"asset\": ...}", v);
            return false;
        }
        std::string where = ctx.Where();
        Ref<T>* slot = &f;
        JsonValue reference = v;
        LoadContext* c = &ctx;
        ctx.fixups.push_back([slot, reference, where, c]() {
            std::string why;
            Object* o = c->resolve ? c->resolve(reference, why) : nullptr;
            if (!o) {
                c->Fail(where + ": " + (why.empty() ? "reference not found" : why));
                return;
            }
            Object* t = ConvertRefTarget(o, typeid(T), std::is_same_v<T, GameObject>, std::is_base_of_v<Component, T>,
                                         [](GameObject* go) -> Object* {
                                             if constexpr (std::is_base_of_v<Component, T>) return go->template GetComponent<T>();
                                             return nullptr;
                                         });
            T* typed = dynamic_cast<T*>(t);
            if (!typed) {
                c->Fail(where + ": the reference " + reference.Dump() + " is not of the expected type");
                return;
            }
            *slot = Ref<T>(typed);
        });
        return true;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) {
        T* src = s.Get();
        d = src ? Ref<T>(static_cast<T*>(m.Map(src))) : Ref<T>();
    }
    static JsonValue Save(const Ref<T>& f) { return SaveRefName(f.Get()); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static bool Load(std::vector<E>& f, const JsonValue& v, LoadContext& ctx) {
        if (!v.IsArray()) { ctx.Expected("an array", v); return false; }
        f.clear();
        f.resize(v.Size());
        bool ok = true;
        for (size_t i = 0; i < v.Size(); ++i) {
            ctx.path.push_back("[" + std::to_string(i) + "]");
            ok = FieldCodec<E>::Load(f[i], v[i], ctx) && ok;
            ctx.path.pop_back();
        }
        return ok;
    }
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Copy(s[i], d[i], m);
    }
    static JsonValue Save(const std::vector<E>& f) {
        JsonValue a = JsonValue::MakeArray();
        for (const E& e : f) a.Push(FieldCodec<E>::Save(e));
        return a;
    }
};

// Loads every registered field of `type` present in the JSON object `v` into `obj`. Unknown
// members are reported; a wrong type is reported and leaves the field at its previous value.
bool LoadFields(const TypeInfo& type, void* obj, const JsonValue& v, LoadContext& ctx, bool reportUnknown = true);
void CopyFields(const TypeInfo& type, const void* src, void* dst, const CloneMap& m);
JsonValue SaveFields(const TypeInfo& type, const void* obj);

template <RegisteredStruct S>
struct FieldCodec<S> {
    static bool Load(S& f, const JsonValue& v, LoadContext& ctx) {
        if (!v.IsObject()) { ctx.Expected("an object", v); return false; }
        return LoadFields(S::StaticType(), &f, v, ctx);
    }
    static void Copy(const S& s, S& d, const CloneMap& m) { CopyFields(S::StaticType(), &s, &d, m); }
    static JsonValue Save(const S& f) { return SaveFields(S::StaticType(), &f); }
};

class EventList;
template <>
struct FieldCodec<EventList> {
    static bool Load(EventList& f, const JsonValue& v, LoadContext& ctx);
    static void Copy(const EventList& s, EventList& d, const CloneMap& m);
    static JsonValue Save(const EventList& f);
    static void Bound(const EventList& f, BoundNames& out);
};

// Whether a field type holds references (FieldInfo::reference).
template <class F>
inline constexpr bool kReferenceField = false;
template <class T>
inline constexpr bool kReferenceField<Ref<T>> = true;
template <class E>
inline constexpr bool kReferenceField<std::vector<E>> = kReferenceField<E>;
// Event lists raised with a run-time value store the same entries as EventList.
struct EventListEntry;
template <class A>
class EventListOf;
bool LoadEventEntries(std::vector<EventListEntry>& f, const JsonValue& v, LoadContext& ctx);
void CopyEventEntries(const std::vector<EventListEntry>& s, std::vector<EventListEntry>& d, const CloneMap& m);
JsonValue SaveEventEntries(const std::vector<EventListEntry>& f);
// An entry's operation, with its target as the receiver and "[i]" as where it stands.
void BoundEventEntries(const std::vector<EventListEntry>& f, BoundNames& out);
template <class A>
struct FieldCodec<EventListOf<A>> {
    static bool Load(EventListOf<A>& f, const JsonValue& v, LoadContext& ctx) { return LoadEventEntries(f.entries, v, ctx); }
    static void Copy(const EventListOf<A>& s, EventListOf<A>& d, const CloneMap& m) { CopyEventEntries(s.entries, d.entries, m); }
    static JsonValue Save(const EventListOf<A>& f) { return SaveEventEntries(f.entries); }
    static void Bound(const EventListOf<A>& f, BoundNames& out) { BoundEventEntries(f.entries, out); }
};

// What a field's C++ type is called in the content reference.
template <class F>
struct FieldKind {
    static std::string Name() {
        if constexpr (std::is_same_v<F, bool>) return "boolean";
        else if constexpr (std::is_enum_v<F>) return "choice (its name or its number)";
        else if constexpr (std::is_integral_v<F>) return "whole number";
        else if constexpr (std::is_floating_point_v<F>) return "number";
        else if constexpr (std::is_same_v<F, std::string>) return "text";
        else if constexpr (std::is_same_v<F, Vector2>) return "vector2 [x, y]";
        else if constexpr (std::is_same_v<F, Vector3>) return "vector3 [x, y, z]";
        else if constexpr (std::is_same_v<F, Vector4>) return "vector4 [x, y, z, w]";
        else if constexpr (std::is_same_v<F, Quaternion>) return "rotation [x, y, z] degrees or [x, y, z, w]";
        else if constexpr (std::is_same_v<F, Color>) return "colour [r, g, b, a] or \"#RRGGBBAA\"";
        else if constexpr (std::is_same_v<F, Rect>) return "rectangle [x, y, width, height]";
        else if constexpr (std::is_same_v<F, EventList>) return "event list";
        else if constexpr (requires { F::StaticType(); }) return F::StaticType().name;
        else return "value";
    }
};
template <class T>
struct FieldKind<Ref<T>> {
    static std::string Name() {
        if constexpr (requires { T::StaticType(); }) return "reference to " + T::StaticType().name;
        else return "reference";
    }
};
template <class E>
struct FieldKind<std::vector<E>> {
    static std::string Name() { return "list of " + FieldKind<E>::Name(); }
};
template <class A>
struct FieldKind<EventListOf<A>> {
    static std::string Name() { return "event list"; }
};
// Whether a field type binds names to code (its codec reports them; see BoundName.h).
template <class F>
concept BindsNames = requires(const F& f, BoundNames& out) { FieldCodec<F>::Bound(f, out); };

// The text an operation bound by name receives for a bool: "True" or "true" or "1" is true.
bool MethodArgumentBool(const std::string& text);
// The text an operation bound by name receives for an int: a whole number in the int range, else
// false with a warning naming the operation and the text (the operation is then not called).
bool MethodArgumentInt(const std::string& method, const std::string& text, int& out);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo fi;
        fi.name = std::move(name);
        fi.load = [member](void* o, const JsonValue& v, LoadContext& ctx) {
            return FieldCodec<F>::Load(static_cast<T*>(o)->*member, v, ctx);
        };
        fi.copy = [member](const void* s, void* d, const CloneMap& m) {
            FieldCodec<F>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, m);
        };
        fi.save = [member](const void* o, JsonValue& out) { out = FieldCodec<F>::Save(static_cast<const T*>(o)->*member); };
        fi.reference = kReferenceField<F>;
        fi.kind = &FieldKind<F>::Name;
        if constexpr (BindsNames<F>)
            fi.bound = [member](const void* o, BoundNames& out) { FieldCodec<F>::Bound(static_cast<const T*>(o)->*member, out); };
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // A field read and written through accessors.
    template <class V>
    TypeBuilder& Property(std::string name, V (*get)(const T&), void (*set)(T&, V)) {
        FieldInfo fi;
        fi.name = std::move(name);
        fi.load = [get, set](void* o, const JsonValue& v, LoadContext& ctx) {
            V val = get(*static_cast<T*>(o));
            if (!FieldCodec<V>::Load(val, v, ctx)) return false;
            set(*static_cast<T*>(o), val);
            return true;
        };
        fi.copy = [get, set](const void* s, void* d, const CloneMap& m) {
            V val{};
            FieldCodec<V>::Copy(get(*static_cast<const T*>(s)), val, m);
            set(*static_cast<T*>(d), val);
        };
        fi.save = [get](const void* o, JsonValue& out) { out = FieldCodec<V>::Save(get(*static_cast<const T*>(o))); };
        fi.kind = &FieldKind<V>::Name;
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*m)()) {
        info_.methods.push_back({std::move(name), [m](Object* o) { (static_cast<T*>(o)->*m)(); }, nullptr});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*m)(const std::string&)) {
        info_.methods.push_back(
            {std::move(name), nullptr, [m](Object* o, const std::string& a) { (static_cast<T*>(o)->*m)(a); }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*m)(std::string)) {
        info_.methods.push_back(
            {std::move(name), nullptr, [m](Object* o, const std::string& a) { (static_cast<T*>(o)->*m)(a); }});
        return *this;
    }
    // An operation taking a bool (bound to an event list raised with one); called bare it gets false.
    TypeBuilder& Method(std::string name, void (T::*m)(bool)) {
        info_.methods.push_back({std::move(name), nullptr, [m](Object* o, const std::string& a) {
                                     (static_cast<T*>(o)->*m)(MethodArgumentBool(a));
                                 }});
        return *this;
    }

    // An operation taking an int (content gives the number as its argument text).
    TypeBuilder& Method(std::string name, void (T::*m)(int)) {
        info_.methods.push_back({name, nullptr, [m, name](Object* o, const std::string& a) {
                                     int v = 0;
                                     if (MethodArgumentInt(name, a, v)) (static_cast<T*>(o)->*m)(v);
                                 }});
        return *this;
    }
    // Names an object of the type binds that no field reports: `fn(const T&, BoundNames&)`.
    template <class Fn>
    TypeBuilder& Binds(Fn fn) {
        info_.binders.push_back([fn](const Object& o, BoundNames& out) { fn(static_cast<const T&>(o), out); });
        return *this;
    }
    // An operation the type's code calls on itself by name later (Component::Invoke): found when
    // an object of the type is loaded from content.
    TypeBuilder& TimedCall(std::string name) {
        info_.binders.push_back([name = std::move(name)](const Object& o, BoundNames& out) {
            out.push_back({"timed call", name, &o, "", ""});
        });
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T, class Base>
const TypeInfo& MakeTypeInfo(const char* name) {
    auto* info = new TypeInfo();  // lives for the run, like the registry
    info->name = name;
    if constexpr (!std::is_void_v<Base>) info->base = &Base::StaticType();
    if constexpr (std::is_base_of_v<Component, T>) {
        info->category = TypeInfo::Category::Component;
    } else if constexpr (std::is_base_of_v<Object, T>) {
        info->category = TypeInfo::Category::Asset;
    } else {
        info->category = TypeInfo::Category::Struct;
    }
    if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info->create = []() -> Object* { return new T(); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->defaults = [info]() {
            auto fresh = std::make_unique<T>();
            JsonValue out = JsonValue::MakeObject();
            for (const FieldInfo& f : info->fields) {
                JsonValue v;
                f.save(fresh.get(), v);
                out.Set(f.name, std::move(v));
            }
            return out;
        };
    }
    TypeBuilder<T> builder(*info);
    T::Reflect(builder);
    TypeRegistry::Add(info);
    return *info;
}

#define SALON_CONCAT_(a, b) a##b
#define SALON_CONCAT(a, b) SALON_CONCAT_(a, b)
#define SALON_REGISTER_AS(T, Base, Name)                                                          \
    const TypeInfo& T::StaticType() {                                                              \
        static const TypeInfo& info = MakeTypeInfo<T, Base>(Name);                                 \
        return info;                                                                               \
    }                                                                                              \
    [[maybe_unused]] static const bool SALON_CONCAT(salonRegistered_, __LINE__) = (T::StaticType(), true); \
    void T::Reflect([[maybe_unused]] TypeBuilder<T>& t)

#define SALON_REGISTER(T, Base) SALON_REGISTER_AS(T, Base, #T)
