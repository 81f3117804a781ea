// The resource store: assets loaded by path below <asset folder>/Resources/ and kept for the run.
// Each world has its own store (its cache and root), dropped with the world; code running with no
// world uses one store for the process.
//
//   "Data/EmojiSheet"    Data/EmojiSheet.json, a configuration asset: {"type": "<asset type>", fields...}
//   "Tables/Level"       Tables/Level.csv (or .txt), a TextAsset; the extension may be given
//   "Textures/Face"      Textures/Face.png, a Texture2D (a Sprite of the whole texture when one is wanted)
//   "Materials/Hair"     Materials/Hair.json with "type": "Material"
//   "Templates/Seat"     Templates/Seat.json, a scene object file (no "type"): a template owned here
//   "Cube", "Sphere", "Quad", "Cylinder", "Capsule"   the built-in meshes
//
// Loading twice gives the same object. Absolute paths and paths that leave the folder (through
// ".." or a symbolic link) are refused. Every failure is one log line and a null result; loading
// never throws. Main thread only.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class JsonValue;
class TextAsset;

class Resources {
public:
    // The asset at `path`; with `wanted`, null (and a log line) unless the asset is of that type.
    // A wanted component type picks that component on a template's root object.
    static Object* Load(std::string_view path, const TypeInfo* wanted = nullptr);
    template <class T>
    static T* Load(std::string_view path);
    static TextAsset* LoadText(std::string_view path);
    static GameObject* LoadTemplate(std::string_view path);

    // As Load, but a refused, missing or mistyped path is not logged: `why` says what was wrong,
    // for callers that report it with their own context. Problems inside the file are still logged.
    static Object* TryLoad(std::string_view path, const TypeInfo* wanted, std::string& why);

    // Resolves a reference to an asset or into a template: {"asset": "Data/Name"} or
    // {"asset": "Templates/Salon", "ref": "Seat1/Customer", "component": "Customer"}; an optional
    // "type" picks how a file is read ({"asset": "Textures/Face", "type": "Sprite"}).
    static Object* ResolveAssetReference(const JsonValue& reference, std::string& why);

    // Forgets every loaded asset (references to them read empty from then on).
    static void UnloadAll();
    // The folder paths are resolved in; "" restores <App::AssetFolder()>/Resources. Changing it
    // unloads everything loaded from the previous folder.
    static void SetRoot(std::string folder);
    static std::string Root();
    static size_t LoadedCount();

    // `path` made relative and clean ("a/./b" -> "a/b"); false with `why` when it is absolute,
    // empty or climbs out of the folder.
    static bool NormalizePath(std::string_view path, std::string& normalized, std::string& why);

private:
    static void ReportWrongType(std::string_view path, const Object* got, const char* wanted);
};

template <class T>
T* Resources::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadTemplate(path);
    } else {
        Object* o = Load(path, &T::StaticType());
        T* typed = dynamic_cast<T*>(o);
        if (o && !typed) ReportWrongType(path, o, T::StaticType().name.c_str());
        return typed;
    }
}
