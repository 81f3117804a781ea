// Scenes and templates from JSON. A scene object:
//
//   {"name": "Seat", "active": true, "tag": "Untagged", "layer": "Default", "rect": false,
//    "transform": {"localPosition": [0, 1, 0], "localRotation": [0, 90, 0], "localScale": [1, 1, 1]},
//    "components": [{"type": "MeshFilter", "mesh": {"asset": "Cube"}}, ...],
//    "children": [ ...scene objects... ]}
//
// Every member is optional. An object may place a template instead, with its own name, flags and
// transform, extra components and children, and overridden fields:
//
//   {"template": "Templates/Seat", "name": "Seat2", "transform": {...},
//    "overrides": [{"path": "Customer", "component": "Customer", "field": "seatNumber", "value": 2}]}
//
// The placed template is deep-copied (its inner references point at the copies); "path" is relative
// to the placed object ("" is the placed object itself); without "component" the field is one of
// the object's own: "name", "active", "tag" or "layer".
//
// References: {"ref": "Child/Path"} names an object of the same file, relative to its root object
// ("" is the root); in a scene the path starts with a root object's name. {"component": "Type"}
// picks a component of that object; without it a reference field of a component type takes that
// object's component of the field's type. {"asset": ...} names an asset (see Resources).
//
// A scene file is {"objects": [ ...scene objects... ]}. Problems are reported one line each, with
// the file, the object's path, the field and what was expected; the rest still loads. Once a file is
// built, every name it binds to code is looked up (BoundNameCheck.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Component;
class GameObject;
class JsonValue;
class World;

class SceneLoader {
public:
    // Builds a template from a scene object's JSON. `file` names it in messages; `defaultName` is
    // the root's name when the JSON gives none. `onBuilt` sees the finished tree before its
    // references are resolved. `errors` receives the number of problems reported.
    static std::unique_ptr<GameObject> BuildTemplate(const JsonValue& json, const std::string& file,
                                                     const std::string& defaultName = "GameObject",
                                                     const std::function<void(GameObject*)>& onBuilt = {},
                                                     int* errors = nullptr);

    // Loads a scene file into `world`: every root object is built, references resolved (also across
    // root objects), then the roots are activated in file order, so each root's creation hooks run
    // before its becoming-active hooks as for an instantiation. A relative path is below the asset
    // folder (".json" may be left out). False only when the file cannot be read or is not a scene;
    // problems inside it are logged and counted in `errors`, and the rest is loaded.
    static bool LoadScene(World& world, std::string_view path, int* errors = nullptr);
    static bool LoadSceneJson(World& world, const JsonValue& json, const std::string& file, int* errors = nullptr);

    // A deep copy of `source` as a new template; references inside it point at the copies.
    static std::unique_ptr<GameObject> CloneTemplate(const GameObject& source);

};

// Loads a scene file into `world` (SceneLoader::LoadScene).
bool LoadScene(World& world, std::string_view path);
