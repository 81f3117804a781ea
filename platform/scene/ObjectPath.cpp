/*
 * Resolves a path to an object and a type name to a component on it. The two steps are separate,
 * so a caller can find the object first and pass it on; FindComponent needs a non-null object.
 */
#include "platform/scene/ObjectPath.h"

#include "platform/base/Json.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeInfo.h"

GameObject* ObjectPath::Find(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

Component* ObjectPath::FindComponent(GameObject* go, const JsonValue& typeName, std::string& why) {
    if (!typeName.IsString()) {
        why = "\"component\" must be the name of a component type";
        return nullptr;
    }
    const TypeInfo* t = TypeRegistry::Find(typeName.AsString());
    if (!t || t->category != TypeInfo::Category::Component) {
        why = "unknown component type \"" + typeName.AsString() + "\"";
        return nullptr;
    }
    // The first match in component order wins, and IsA lets a base type's name find a derived
    // component.
    for (const auto& c : go->components())
        if (c->Type() && c->Type()->IsA(*t)) return c.get();
    why = "the object " + go->name + " has no " + t->name;
    return nullptr;
}
