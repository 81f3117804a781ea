/*
 * Answers by-name questions about types: it follows the chain of base types to find fields,
 * operations and ancestry, and keeps one process-wide table of registered types. CallMethod starts
 * from the object's own type, finds the operation along that chain and runs it, or returns false.
 */
#include "platform/object/TypeInfo.h"

#include <unordered_map>

#include "platform/object/Object.h"

// The most derived type is searched first, so a field declared again under the same name hides the
// base's.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const FieldInfo& f : fields) fn(f);
}

namespace {
struct Registry {
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::vector<const TypeInfo*> all;
};
// Built on first use, so a type can be added while other static objects are still being
// initialised.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

namespace TypeRegistry {
void Add(const TypeInfo* type) {
    auto [it, fresh] = R().byName.emplace(type->name, type);
    // The first type under a name wins; a later one with that name enters neither container, so
    // the two stay in step.
    if (fresh) R().all.push_back(type);
}
const TypeInfo* Find(std::string_view name) {
    auto it = R().byName.find(std::string(name));
    return it == R().byName.end() ? nullptr : it->second;
}
const std::vector<const TypeInfo*>& All() { return R().all; }
}  // namespace TypeRegistry

bool CallMethod(Object* obj, std::string_view method) {
    if (!obj) return false;
    const TypeInfo* t = obj->Type();
    if (!t) return false;
    const MethodInfo* m = t->FindMethod(method);
    if (!m) return false;
    m->Call(obj);
    return true;
}

bool CallMethod(Object* obj, std::string_view method, const std::string& arg) {
    if (!obj) return false;
    const TypeInfo* t = obj->Type();
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m) return false;
    m->Call(obj, arg);
    return true;
}
