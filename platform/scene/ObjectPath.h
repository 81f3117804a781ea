// Objects and components named inside a hierarchy, as scene files and asset references name them:
// a path below a root object ("" is the root itself) and a component by its registered type name.
#pragma once
#include <string>
#include <string_view>

class Component;
class GameObject;
class JsonValue;

namespace ObjectPath {
// The object at `path` below `root` ("" is root itself); null when there is none.
GameObject* Find(GameObject* root, std::string_view path);
// The component named by `typeName` (a JSON text) on `go`; null with `why` when there is none.
Component* FindComponent(GameObject* go, const JsonValue& typeName, std::string& why);
}  // namespace ObjectPath
