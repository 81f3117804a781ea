/*
 * Turns scene and template JSON into trees of game objects. BuildObject walks the JSON
 * recursively: it creates an object or copies a placed template, then applies fields, components
 * and children, and overrides last. One Build goes through the whole walk with the message prefix,
 * the error count and the queued reference fixups, which run only once every root stands, because
 * a path may name an object built later. A template is handed to the caller as built, while a
 * scene is built outside the world, copied into it and then activated. Bad content is reported and
 * skipped, so a result can come with a nonzero error count.
 */
#include "platform/scene/SceneLoader.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/HierarchyCopy.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/scene/BoundNameCheck.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TemplateReader.h"

namespace fs = std::filesystem;

namespace {
using HierarchyCopy::Pairs;

using HierarchyCopy::CloneTree;
using HierarchyCopy::CopyActiveFlags;
using HierarchyCopy::CopyAllFields;
using HierarchyCopy::IsRect;

// A deep copy of `src` named `name`, under `parent` or (without one) as a new template in `rootOut`;
// the copied components go into `copies` when given.
GameObject* CopyInto(const GameObject& src, GameObject* parent, std::unique_ptr<GameObject>* rootOut,
                     const std::string& name, std::set<const Object*>* copies = nullptr) {
    bool rect = IsRect(src.transform());
    // With a parent the copy becomes its child and rootOut is not touched. Without one rootOut
    // must not be null: it owns the copy, and the returned pointer lasts only as long as that
    // owner.
    GameObject* dst = parent ? parent->CreateChild(name, rect) : (*rootOut = GameObject::CreateTemplate(name, rect)).get();
    CloneMap map;
    Pairs pairs;
    // The whole tree is cloned before any field is copied, because the field copy needs the
    // finished map to turn references inside the source into references inside the copy.
    CloneTree(src, dst, map, pairs);
    CopyAllFields(pairs, map);
    CopyActiveFlags(src, dst);
    // Set after the copying steps, so the caller's name stands even where the source root is named
    // differently.
    dst->name = name;
    if (copies)
        for (const auto& pair : pairs) copies->insert(pair.second);
    return dst;
}

// Joins two object paths without a stray slash: "Seat1" and "Customer" give "Seat1/Customer",
// while "" and "Seat1" give "Seat1".
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return b.empty() ? a : a + "/" + b;
}

// One file being built: its messages' prefix, the load context, the roots references start from.
struct Build {
    // Stays the bare file name; At builds ctx.file from it anew each time, so prefixes do not pile
    // up.
    std::string file;
    LoadContext ctx;
    // Decides how a "ref" path is read: in a scene its first part names a root, in a template it
    // starts below the single root.
    bool scene = false;
    // Not owned, and added only after a root is completely built. The owners must live until the
    // fixups have run.
    std::vector<GameObject*> roots;
    // Component and field pairs already set by an override. The key is the component's address, so
    // two placed copies of one template do not clash.
    std::set<std::pair<const void*, const FieldInfo*>> overridden;
    // Components copied from placed templates and not overridden: their names were looked up when
    // the template loaded.
    std::set<const Object*> placedCopies;

    // Messages from here on name `objPath`.
    void At(const std::string& objPath) {
        // For file "A.json" and object "Seat1/Customer" messages start with "A.json:
        // Seat1/Customer". Clearing the path drops field names left by an earlier load.
        ctx.file = objPath.empty() ? file : file + ": " + objPath;
        ctx.path.clear();
    }
    // The key is on the path only while this message is made, so the next message starts from the
    // same place.
    void Report(const std::string& key, const std::string& what) {
        ctx.path.push_back(key);
        ctx.Fail(ctx.Where() + ": " + what);
        ctx.path.pop_back();
    }
    void Expected(const std::string& key, const std::string& what, const JsonValue& got) {
        ctx.path.push_back(key);
        ctx.Expected(what, got);
        ctx.path.pop_back();
    }
    // Call this only when `roots` is filled, since the resolver searches it. Fixups run in the
    // order they were queued, and the list is emptied so that none runs twice.
    void RunFixups() {
        for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
        ctx.fixups.clear();
    }
};

// Sets how a reference in the file becomes an object. The lambda keeps `b` by reference and reads
// its roots when called, so it can be installed before any root exists, but `b` must stay in place
// until the fixups are done.
void InstallResolver(Build& b) {
    b.ctx.resolve = [&b](const JsonValue& reference, std::string& why) -> Object* {
        // Tested first, because an asset reference may carry a "ref" too, and that path then leads
        // into the asset and not into this file.
        if (reference.Has("asset")) return Resources::ResolveAssetReference(reference, why);
        const JsonValue* ref = reference.Find("ref");
        if (!ref || !ref->IsString()) {
            why = "\"ref\" must be the text of a path";
            return nullptr;
        }
        const std::string& path = ref->AsString();
        GameObject* target = nullptr;
        if (b.scene) {
            // "Salon/Seat1/Customer" splits into the root name "Salon" and the rest
            // "Seat1/Customer"; "Salon" alone leaves an empty rest.
            size_t slash = path.find('/');
            std::string rootName = path.substr(0, slash);
            std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
            // A root with the right name but without the rest of the path does not end the search,
            // so a later root of the same name can still match. CheckRootNames reports such
            // doubled names.
            for (GameObject* r : b.roots)
                if (r->name == rootName && (target = ObjectPath::Find(r, rest))) break;
            if (!target) why = "no object \"" + path + "\" in the scene (a scene's paths start with a root object's name)";
        } else if (!b.roots.empty()) {
            target = ObjectPath::Find(b.roots[0], path);
            if (!target) why = "no object \"" + path + "\" below " + b.roots[0]->name;
        }
        if (!target) return nullptr;
        if (const JsonValue* comp = reference.Find("component")) return ObjectPath::FindComponent(target, *comp, why);
        return target;
    };
}

// The object's own members that overrides may set too.
bool IsObjectField(const std::string& key) { return key == "name" || key == "active" || key == "tag" || key == "layer"; }

// Shared by an object's own members and by overrides; "name" arrives only from overrides, as
// BuildObject settles it earlier. A value of the wrong kind is reported and the old one kept.
// Unknown keys do nothing here, so callers must check the key first.
void ApplyObjectField(Build& b, GameObject* go, const std::string& key, const JsonValue& v) {
    if (key == "name") {
        if (v.IsString()) go->name = v.AsString();
        else b.Expected(key, "a text", v);
    } else if (key == "active") {
        if (v.IsBool()) go->SetActive(v.AsBool());
        else b.Expected(key, "a boolean", v);
    } else if (key == "tag") {
        if (!v.IsString()) {
            b.Expected(key, "a tag name", v);
            return;
        }
        // kept as written, so the content still behaves as meant once the tag is declared
        if (!ProjectSettings::HasTag(v.AsString()))
            b.Report(key, "unknown tag \"" + v.AsString() + "\"; expected a tag declared in the project settings");
        go->tag = v.AsString();
    } else if (key == "layer") {
        if (v.IsString()) {
            int n = ProjectSettings::LayerNumber(v.AsString());
            if (n < 0) b.Report(key, "unknown layer \"" + v.AsString() + "\"; expected a layer declared in the project settings");
            else go->layer = n;
        } else if (v.IsNumber() && v.AsNumber() >= 0 && v.AsNumber() <= 31 &&
                   v.AsNumber() == static_cast<double>(static_cast<int>(v.AsNumber()))) {
            // Only whole numbers get here: 5 equals itself after the cast, 5.5 becomes 5 and
            // differs. The range is tested before the cast because converting a double that does
            // not fit an int is undefined.
            go->layer = static_cast<int>(v.AsNumber());
        } else {
            b.Expected(key, "a layer name or a number from 0 to 31", v);
        }
    }
}

// Adds the listed components in file order and loads each one's fields straight after adding it. A
// bad entry is reported by its index and skipped, so the others still load.
void AddComponents(Build& b, GameObject* go, const JsonValue& v) {
    if (!v.IsArray()) {
        b.Expected("components", "an array of components", v);
        return;
    }
    for (size_t i = 0; i < v.Size(); ++i) {
        const JsonValue& c = v[i];
        std::string slot = "components[" + std::to_string(i) + "]";
        if (!c.IsObject()) {
            b.Expected(slot, "a component {\"type\": ...}", c);
            continue;
        }
        const JsonValue* type = c.Find("type");
        if (!type || !type->IsString()) {
            b.Report(slot, "expected the component's type name in \"type\"");
            continue;
        }
        const TypeInfo* t = TypeRegistry::Find(type->AsString());
        if (!t) {
            b.Report(slot, "unknown component type \"" + type->AsString() + "\"");
            continue;
        }
        if (t->category != TypeInfo::Category::Component || !t->create) {
            b.Report(slot, "\"" + t->name + "\" is not a component type that can be added");
            continue;
        }
        // The object already got its transform when it was created; BuildObject fills that one
        // from the "transform" member.
        if (t->IsA(Transform::StaticType())) {
            b.Report(slot, "the transform is given by the object's \"transform\" member, not as a component");
            continue;
        }
        Component* comp = go->AddComponent(*t);
        if (!comp) continue;
        // Makes messages about a field name the component type as well. It is cleared after the
        // load, or later messages for this object would carry the type too.
        b.ctx.path = {t->name};
        LoadFields(*t, comp, c, b.ctx);
        b.ctx.path.clear();
    }
}

// Changes single fields inside a placed copy; the template it came from is not touched. Paths are
// looked up from the placed object, and each faulty override is reported and skipped on its own.
void ApplyOverrides(Build& b, GameObject* placed, const std::string& placedPath, const JsonValue& v) {
    b.At(placedPath);
    if (!v.IsArray()) {
        b.Expected("overrides", "an array of overrides", v);
        return;
    }
    for (size_t i = 0; i < v.Size(); ++i) {
        // The previous override may have moved the prefix to the object it changed, while slot
        // messages belong to the placed object.
        b.At(placedPath);
        const JsonValue& o = v[i];
        std::string slot = "overrides[" + std::to_string(i) + "]";
        if (!o.IsObject()) {
            b.Expected(slot, "an override {\"path\", \"component\", \"field\", \"value\"}", o);
            continue;
        }
        const JsonValue* pathV = o.Find("path");
        const JsonValue* field = o.Find("field");
        const JsonValue* value = o.Find("value");
        if (pathV && !pathV->IsString()) {
            b.Expected(slot, "the object's path in \"path\" as a text", *pathV);
            continue;
        }
        if (!field || !field->IsString()) {
            b.Report(slot, "expected the field's name in \"field\"");
            continue;
        }
        if (!value) {
            b.Report(slot, "expected the new value in \"value\"");
            continue;
        }
        // A missing "path" counts as the empty path.
        std::string path = pathV ? pathV->AsString() : "";
        GameObject* target = ObjectPath::Find(placed, path);
        if (!target) {
            b.Report(slot, "no object \"" + path + "\" in the placed template");
            continue;
        }
        const std::string& fieldName = field->AsString();
        const JsonValue* comp = o.Find("component");
        if (!comp) {
            // ApplyObjectField ignores keys it does not know, so a misspelled field would vanish
            // without a message if it were not caught here.
            if (!IsObjectField(fieldName)) {
                b.Report(slot, "\"" + fieldName + "\" is not a field of the object itself; expected name, active, tag or "
                               "layer, or a \"component\"");
                continue;
            }
            b.At(Join(placedPath, path));
            ApplyObjectField(b, target, fieldName, *value);
            continue;
        }
        std::string why;
        Component* c = ObjectPath::FindComponent(target, *comp, why);
        if (!c) {
            b.Report(slot, why);
            continue;
        }
        const FieldInfo* f = c->Type()->FindField(fieldName);
        if (!f) {
            b.Report(slot, c->Type()->name + " has no field \"" + fieldName + "\"");
            continue;
        }
        // a second load would move the first one's pending references
        if (!b.overridden.insert({c, f}).second) {
            b.Report(slot, "the field is overridden twice; the first value stays");
            continue;
        }
        // From here on this component differs from the template's, so it leaves the set handed to
        // ReportUnboundNames: a name set by the override was not looked up when the template
        // loaded.
        b.placedCopies.erase(c);
        b.At(Join(placedPath, path));
        b.ctx.path = {c->Type()->name, fieldName};
        f->load(c, *value, b.ctx);
        b.ctx.path.clear();
    }
}

// Declared ahead because AddChildren and BuildObject call each other to descend the tree.
GameObject* BuildObject(Build& b, const JsonValue& j, GameObject* parent, std::unique_ptr<GameObject>* rootOut,
                        const std::string& parentPath, const std::string& defaultName);

void AddChildren(Build& b, GameObject* go, const std::string& objPath, const JsonValue& v) {
    if (!v.IsArray()) {
        b.Expected("children", "an array of scene objects", v);
        return;
    }
    for (size_t i = 0; i < v.Size(); ++i) {
        if (!v[i].IsObject()) {
            // Building the previous child moved the prefix to that child or deeper, so it is set
            // back to the parent before reporting.
            b.At(objPath);
            b.Expected("children[" + std::to_string(i) + "]", "a scene object", v[i]);
            continue;
        }
        BuildObject(b, v[i], go, nullptr, objPath, "GameObject");
    }
}

// Builds one object with everything below it, as a child of `parent` or, without one, as a new
// template owned by `*rootOut`. The name is settled first because creation, message prefixes and
// child paths all use it. A placed template gives the starting state, and the JSON members are
// applied on top of it.
GameObject* BuildObject(Build& b, const JsonValue& j, GameObject* parent, std::unique_ptr<GameObject>* rootOut,
                        const std::string& parentPath, const std::string& defaultName) {
    // A text "name" in the file wins, then the name of the placed template's root, then the
    // default. A "name" that is not a text counts as missing and is reported below.
    std::string name = defaultName;
    const JsonValue* nameV = j.Find("name");
    bool nameOk = nameV && nameV->IsString();
    if (nameOk) name = nameV->AsString();

    const GameObject* placedFrom = nullptr;
    if (const JsonValue* tplV = j.Find("template")) {
        // The final name may still come from the template, so messages about the template use the
        // name known so far.
        b.At(Join(parentPath, name));
        if (!tplV->IsString()) {
            b.Expected("template", "the path of a template", *tplV);
        } else {
            std::string why;
            // TryLoad leaves the logging of a bad path to its caller, so the message can name the
            // object that places the template.
            Object* o = Resources::TryLoad(tplV->AsString(), nullptr, why);
            placedFrom = dynamic_cast<GameObject*>(o);
            if (o && !placedFrom) why = "\"" + tplV->AsString() + "\" is not a template";
            if (!placedFrom) b.Report("template", why);
            else if (!nameOk) name = placedFrom->name;
        }
    }
    const std::string objPath = Join(parentPath, name);
    b.At(objPath);
    if (nameV && !nameOk) b.Expected("name", "a text", *nameV);

    GameObject* go = nullptr;
    // A template that could not be loaded ends in the other branch: an empty object takes its
    // place, and the members and children given in the file are still applied.
    if (placedFrom) {
        go = CopyInto(*placedFrom, parent, rootOut, name, &b.placedCopies);
    } else {
        // "rect" matters only for a new object; a placed copy takes this from its source.
        bool rect = false;
        if (const JsonValue* r = j.Find("rect")) {
            if (r->IsBool()) rect = r->AsBool();
            else b.Expected("rect", "a boolean", *r);
        }
        go = parent ? parent->CreateChild(name, rect) : (*rootOut = GameObject::CreateTemplate(name, rect)).get();
    }

    const JsonValue* overrides = nullptr;
    for (const auto& [key, v] : j.Members()) {
        // Children and components handled in an earlier round may have changed the prefix and
        // path.
        b.At(objPath);
        // "generator": the tool that writes the file, for whoever reads it
        if (key == "name" || key == "template" || key == "rect" || key == "generator") continue;
        if (key == "active" || key == "tag" || key == "layer") {
            ApplyObjectField(b, go, key, v);
        } else if (key == "transform") {
            if (!v.IsObject()) {
                b.Expected(key, "an object of transform fields", v);
                continue;
            }
            b.ctx.path = {"transform"};
            // Uses the transform's actual type, so fields that belong to a derived transform are
            // found as well.
            LoadFields(*go->transform()->Type(), go->transform(), v, b.ctx);
            b.ctx.path.clear();
        } else if (key == "components") {
            AddComponents(b, go, v);
        } else if (key == "children") {
            AddChildren(b, go, objPath, v);
        } else if (key == "overrides") {
            // Asks whether "template" is present, not whether it loaded: a failed template was
            // already reported, and its overrides are then dropped without a second message.
            if (j.Has("template")) overrides = &v;
            else b.Report(key, "overrides apply to a placed template only (one with \"template\")");
        } else {
            b.Report(key, "unknown member; expected name, active, tag, layer, rect, transform, components, children, "
                          "template or overrides");
        }
    }
    // last, so that they can reach components and children added above
    if (overrides && placedFrom) ApplyOverrides(b, go, objPath, *overrides);
    return go;
}

}  // namespace

// Returns a separate tree owned by the caller; references within the source point into the copy.
std::unique_ptr<GameObject> SceneLoader::CloneTemplate(const GameObject& source) {
    std::unique_ptr<GameObject> root;
    CopyInto(source, nullptr, &root, source.name);
    return root;
}

// Gives null when the JSON is not an object. An exception is logged and counted as one more error,
// and whatever root existed by then is still returned, so a result that is not null says nothing
// about errors; read the count for that.
std::unique_ptr<GameObject> SceneLoader::BuildTemplate(const JsonValue& json, const std::string& file,
                                                       const std::string& defaultName,
                                                       const std::function<void(GameObject*)>& onBuilt, int* errors) {
    if (errors) *errors = 0;
    if (!json.IsObject()) {
        Log::Error(file + ": expected a scene object, got " + JsonValue::KindName(json.kind()));
        if (errors) *errors = 1;
        return nullptr;
    }
    Build b;
    b.file = file;
    InstallResolver(b);
    std::unique_ptr<GameObject> root;
    try {
        BuildObject(b, json, nullptr, &root, "", defaultName);
        // Must come before RunFixups, since the resolver starts a template's paths at roots[0].
        b.roots.push_back(root.get());
        // The caller sees the complete tree here, but the queued references in it are not resolved
        // yet.
        if (onBuilt) onBuilt(root.get());
        b.RunFixups();
        // Runs after the fixups, on the finished tree; components copied unchanged from placed
        // templates are passed along as already checked.
        b.ctx.errors += ReportUnboundNames(*root, file, b.placedCopies);
    } catch (const std::exception& e) {
        Log::Error(file + ": loading failed: " + e.what());
        ++b.ctx.errors;
    }
    if (errors) *errors = b.ctx.errors;
    return root;
}

// Every "ref" text in the file, where it stands (for the message).
void CollectReferences(const JsonValue& v, std::vector<std::string>& out) {
    if (v.IsObject()) {
        if (const JsonValue* ref = v.Find("ref"); ref && ref->IsString()) out.push_back(ref->AsString());
        for (const auto& [key, member] : v.Members()) CollectReferences(member, out);
    } else if (v.IsArray()) {
        for (const JsonValue& item : v.Items()) CollectReferences(item, out);
    }
}

// Two root objects of one name that a reference starts with: which one the reference means cannot
// be told (it would silently take the first). An error naming the file, both objects and the
// reference.
void CheckRootNames(Build& b, const JsonValue& objects, const std::vector<size_t>& at) {
    std::vector<std::string> refs;
    CollectReferences(objects, refs);
    for (size_t i = 0; i < b.roots.size(); ++i) {
        // Each root is compared with the earlier ones only, and the search stops at the first of
        // the same name. Three roots of one name, all referenced, give two errors: second against
        // first and third against first.
        for (size_t j = 0; j < i; ++j) {
            if (!b.roots[i] || !b.roots[j] || b.roots[i]->name != b.roots[j]->name) continue;
            const std::string& name = b.roots[i]->name;
            for (const std::string& r : refs) {
                // The slash keeps longer names apart: for a root "Seat", "Seat" and
                // "Seat/Customer" match but "Seat1" does not.
                if (r != name && r.rfind(name + "/", 0) != 0) continue;
                // `at` turns a root's index into its place in the file. They differ once an entry
                // was skipped: if objects[0] is not an object, roots[0] stands at objects[1].
                b.ctx.Fail(b.file + ": objects[" + std::to_string(at[j]) + "] and objects[" + std::to_string(at[i]) +
                           "] are both root objects named \"" + name + "\", and the reference \"" + r +
                           "\" could mean either");
                break;
            }
            break;
        }
    }
}

// Returns false when there is no "objects" array or an exception ends the load; problems in single
// objects still give true and show in `errors`. Check both, as a missing array leaves the count at
// 0. The world gets its first object only after all roots are built and their references resolved.
bool SceneLoader::LoadSceneJson(World& world, const JsonValue& json, const std::string& file, int* errors) {
    WorldScope scope(world);  // the scene's assets and hooks belong to the world it loads into
    if (errors) *errors = 0;
    const JsonValue* objects = json.Find("objects");
    if (!objects || !objects->IsArray()) {
        Log::Error(file + ": expected a scene {\"objects\": [ ...scene objects... ]}");
        return false;
    }
    Build b;
    b.file = file;
    b.scene = true;
    InstallResolver(b);
    try {
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<size_t> rootAt;  // each root's place in "objects"
        for (size_t i = 0; i < objects->Size(); ++i) {
            const JsonValue& o = (*objects)[i];
            if (!o.IsObject()) {
                b.At("");
                b.Expected("objects[" + std::to_string(i) + "]", "a scene object", o);
                continue;
            }
            std::unique_ptr<GameObject> root;
            BuildObject(b, o, nullptr, &root, "", "GameObject");
            // The pointer stays valid when the owner moves into `built`, and when that vector
            // grows, because the object itself does not move.
            b.roots.push_back(root.get());
            built.push_back(std::move(root));
            rootAt.push_back(i);
        }
        CheckRootNames(b, *objects, rootAt);
        // Waits for the last root, so the first object in the file can refer to one in the last.
        b.RunFixups();
        for (const auto& t : built) b.ctx.errors += ReportUnboundNames(*t, file, b.placedCopies);

        // Into the world: every root copied inactive with one map, so references between roots
        // land on the copies; then activated in order.
        CloneMap map;
        Pairs pairs;
        std::vector<GameObject*> made;
        for (const auto& t : built) {
            GameObject* dst = world.CreateGameObject(t->name, nullptr, IsRect(t->transform()));
            // Switched off before anything is cloned below it, so no part of the tree is active in
            // the world while its fields are still unset.
            dst->SetActive(false);
            CloneTree(*t, dst, map, pairs);
            made.push_back(dst);
        }
        // One call for all roots, after the last CloneTree: a field in the first root that points
        // into the second can be mapped only once the second has its copies in `map`.
        CopyAllFields(pairs, map);
        for (size_t i = 0; i < built.size(); ++i) CopyActiveFlags(*built[i], made[i]);
        // All roots have their fields by now, so code started by activating the first can already
        // use the last. A root that is inactive in the file is left out.
        for (size_t i = 0; i < built.size(); ++i)
            if (built[i]->activeSelf()) made[i]->SetActive(true);
    } catch (const std::exception& e) {
        Log::Error(file + ": loading failed: " + e.what());
        if (errors) *errors = b.ctx.errors + 1;
        return false;
    }
    if (errors) *errors = b.ctx.errors;
    return true;
}

// Reads and parses a scene file, then leaves the building to LoadSceneJson. A refused path, an
// unreadable file or a parse error is logged and gives false before the world is changed.
bool SceneLoader::LoadScene(World& world, std::string_view path, int* errors) {
    WorldScope scope(world);  // the scene's assets and hooks belong to the world it loads into
    if (errors) *errors = 0;
    // Scenes are confined to the asset folder like every other asset: no absolute paths, no
    // climbing out, and the file opened must lie inside the folder (no link leads out).
    std::string norm, why;
    if (!Resources::NormalizePath(path, norm, why)) {
        Log::Error("LoadScene: refused \"" + std::string(path) + "\": " + why);
        return false;
    }
    // "Scenes/Salon" becomes "Scenes/Salon.json". A name with any extension is kept, so
    // "Scenes/Salon.v2" is opened as written.
    if (!fs::path(norm).has_extension()) norm += ".json";
    std::vector<uint8_t> bytes;
    // Scene paths start at the asset folder itself, not at the Resources folder below it.
    if (!ReadConfinedFile(App::AssetFolder(), norm, bytes, why)) {
        // `why` also tells the kind of failure: this one text means the path led out of the
        // folder, anything else that the file could not be read.
        if (why == kOutsideFolder) {
            Log::Error("LoadScene: refused \"" + std::string(path) + "\": it resolves outside the asset folder");
        } else {
            Log::Error("LoadScene: cannot read " + (fs::path(App::AssetFolder()) / norm).string() + ": " + why);
        }
        return false;
    }
    JsonValue json;
    std::string error;
    // The length is passed along because the bytes read from the file have no terminating zero to
    // rely on.
    if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), json, error)) {
        Log::Error(norm + ": " + error);
        return false;
    }
    return LoadSceneJson(world, json, norm, errors);
}

// The form without an error count: true can still mean that parts of the scene were reported and
// skipped.
bool LoadScene(World& world, std::string_view path) { return SceneLoader::LoadScene(world, path); }

// Passes no error count, so problems in the content show in the log only and the caller may get a
// tree with parts left out.
std::unique_ptr<GameObject> TemplateReader::Read(const JsonValue& json, const std::string& file,
                                                 const std::string& defaultName,
                                                 const std::function<void(GameObject*)>& onBuilt) {
    return SceneLoader::BuildTemplate(json, file, defaultName, onBuilt);
}
