// Registered types: each component, asset and editor-visible struct type declares its editor-set
// fields and its by-name operations once. That one declaration serves loading from JSON, copying
// templates, printing state and calling an operation by name.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class JsonValue;
class Object;
struct BoundName;
class LoadContext;
class CloneMap;
template <class T>
class TypeBuilder;

struct FieldInfo {
    std::string name;
    // Reads the field of `obj` from `value`; false (with a message in the context) on a wrong shape.
    std::function<bool(void* obj, const JsonValue& value, LoadContext& ctx)> load;
    // Copies the field from `src` to `dst`, remapping references through `map`.
    std::function<void(const void* src, void* dst, const CloneMap& map)> copy;
    // Writes the field's current value as JSON (state printing).
    std::function<void(const void* obj, JsonValue& out)> save;
    // A reference (or a list of them): written out as the target's name, set only from content
    // entries ({"ref": ...}, {"asset": ...}), so a tool must not write the saved text back.
    bool reference = false;
    // What the content writes for it ("number", "text", "reference to Transform", "list of ..."),
    // for the content reference (salon --list-types).
    std::string (*kind)() = nullptr;
    // The names the field binds to code (an event list's operations), each with `where` below the
    // field ("[0]"); empty for fields that bind none. See platform/object/BoundName.h.
    std::function<void(const void* obj, std::vector<BoundName>& out)> bound;
};

// An operation callable by name: without arguments, or with one text argument (editor-bound
// event lists may pass a text, as a level's signals do). Either form answers both calls: a
// text-taking operation called bare gets "", a bare one called with a text ignores it.
struct MethodInfo {
    std::string name;
    std::function<void(Object* obj)> call;
    std::function<void(Object* obj, const std::string& arg)> callWithText;
    void Call(Object* obj) const { call ? call(obj) : callWithText(obj, std::string()); }
    void Call(Object* obj, const std::string& arg) const { callWithText ? callWithText(obj, arg) : call(obj); }
};

struct TypeInfo {
    enum class Category { Component, Asset, Struct };

    std::string name;
    const TypeInfo* base = nullptr;
    Category category = Category::Struct;
    // Makes a new object of the type with its default field values; empty for abstract types.
    std::function<Object*()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The own fields' default values (name -> value as the content writes it), read off a fresh
    // instance; empty for abstract types.
    std::function<JsonValue()> defaults;
    // Names an object of the type binds beside its fields' (animation events, timed calls).
    std::vector<std::function<void(const Object& obj, std::vector<BoundName>& out)>> binders;

    // Lookups include the base types' fields and operations.
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(const TypeInfo& other) const;
    // Every field, base types first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

namespace TypeRegistry {
void Add(const TypeInfo* type);
const TypeInfo* Find(std::string_view name);
const std::vector<const TypeInfo*>& All();
}  // namespace TypeRegistry

// Calls an operation registered by name on `obj`; false when the type has no such operation.
bool CallMethod(Object* obj, std::string_view method);
bool CallMethod(Object* obj, std::string_view method, const std::string& arg);

// Declares the registered type of a class: put it at the top of the class body.
#define SALON_TYPE(T)                                               \
public:                                                             \
    static const TypeInfo& StaticType();                            \
    const TypeInfo* Type() const override { return &StaticType(); } \
    static void Reflect(TypeBuilder<T>& t);

// For plain structs (no Object base): only the static type.
#define SALON_STRUCT(T)                  \
public:                                  \
    static const TypeInfo& StaticType(); \
    static void Reflect(TypeBuilder<T>& t);
