#include "platform/object/WorldLocal.h"
#include "platform/scene/Resources.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Model.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/TextAsset.h"
#include "platform/scene/Texture2D.h"

namespace fs = std::filesystem;

namespace {
// How a file is read: as its own kind of asset, as text, or (an image) as a sprite.
enum class Kind : char { Asset = 'a', Text = 't', Sprite = 's' };

struct Store {
    std::string root;  // "" = the default below the asset folder
    // Keyed by "<file relative to the root>|<kind>": one object per file and kind.
    std::unordered_map<std::string, std::unique_ptr<Object>> byFile;
    // Keyed by "<normalised request>|<kind>": the paths already answered, so a repeated load does
    // not touch the file system.
    std::unordered_map<std::string, Object*> byRequest;
    // Templates whose tree is built but whose references are still being resolved: reachable by
    // references (two templates may refer to each other), not placeable.
    std::unordered_map<std::string, GameObject*> building;
    // Files being read, for catching a template that places itself.
    std::unordered_set<std::string> loading;
    // Files (by the same key as byFile) that failed to load: reported once, never read again.
    std::unordered_set<std::string> failed;
};

// Each world has its own store, dropped with the world, so two runs in one process never share an
// asset. Asking with no world current is an error (see WorldLocal).
Store& S() {
    return WorldLocal<Store>([] { return new Store(); });
}

Kind KindFor(const TypeInfo* wanted) {
    if (!wanted) return Kind::Asset;
    if (wanted->IsA(TextAsset::StaticType())) return Kind::Text;
    if (wanted->IsA(Sprite::StaticType())) return Kind::Sprite;
    return Kind::Asset;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsTextExtension(const std::string& ext) { return ext == ".csv" || ext == ".txt" || ext == ".bytes"; }
bool IsImageExtension(const std::string& ext) { return ext == ".png" || ext == ".jpg" || ext == ".jpeg"; }
bool IsModelExtension(const std::string& ext) { return ext == ".glb" || ext == ".gltf"; }
bool IsKnownExtension(const std::string& ext) {
    return ext == ".json" || IsTextExtension(ext) || IsImageExtension(ext) || IsModelExtension(ext);
}

// Whether `p` lies inside `root` (both canonical), compared by whole path components.
bool IsInside(const fs::path& p, const fs::path& root) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator
        if (q == p.end() || *q != *r) return false;
    }
    return true;
}

// Finds the file for a normalised path; "" when there is none. `why` is set when a candidate
// exists but resolves outside the root.
std::string FindFile(const std::string& norm, Kind kind, const TypeInfo* wanted, std::string& why) {
    std::vector<std::string> candidates;
    std::string ext = Lower(fs::path(norm).extension().string());
    if (IsKnownExtension(ext)) candidates.push_back(norm);
    // The kind asked for picks which file wins when several share the name; any other file is
    // still found (and then refused as the wrong type, or read as a sprite asset file).
    static const char* const textExts[] = {".txt", ".csv", ".json", ".bytes", nullptr};
    static const char* const imageExts[] = {".png", ".jpg", ".jpeg", nullptr};
    static const char* const anyExts[] = {".json", ".glb", ".gltf", ".csv", ".txt", ".png", ".bytes", ".jpg", ".jpeg", nullptr};
    const char* const* preferred = anyExts;
    if (kind == Kind::Text) {
        preferred = textExts;
    } else if (kind == Kind::Sprite || (wanted && wanted->IsA(Texture2D::StaticType()))) {
        preferred = imageExts;
    }
    for (const char* const* e = preferred; *e; ++e) candidates.push_back(norm + *e);
    for (const char* const* e = anyExts; *e; ++e)
        if (std::find(candidates.begin(), candidates.end(), norm + *e) == candidates.end()) candidates.push_back(norm + *e);

    std::error_code ec;
    fs::path root = fs::path(Resources::Root());
    fs::path canonicalRoot;  // resolved at the first candidate found
    for (const std::string& rel : candidates) {
        fs::path full = root / rel;
        if (!fs::is_regular_file(full, ec)) continue;
        canonicalRoot = RealPath(root, ec);
        if (ec) canonicalRoot = fs::weakly_canonical(root, ec);
        if (ec) canonicalRoot = root.lexically_normal();
        fs::path real = RealPath(full, ec);
        if (ec) real = fs::weakly_canonical(full, ec);
        if (ec || !IsInside(real, canonicalRoot)) {
            why = "it resolves outside the resource folder";
            return "";
        }
        return rel;
    }
    return "";
}

std::string TypeNameOf(const Object* o) {
    if (!o) return "nothing";
    if (const TypeInfo* t = o->Type()) return t->name;
    if (dynamic_cast<const GameObject*>(o)) return "template";
    return "object";
}

// Narrows a loaded object to what the caller wants; null with `why` when it is something else.
Object* Narrow(Object* o, const TypeInfo* wanted, std::string& why) {
    if (!o || !wanted) return o;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (wanted->category == TypeInfo::Category::Component) {
            for (const auto& c : go->components())
                if (c->Type() && c->Type()->IsA(*wanted)) return c.get();
            why = "the template's root object has no " + wanted->name;
            return nullptr;
        }
        why = "it is a template, not a " + wanted->name;
        return nullptr;
    }
    if (o->Type() && o->Type()->IsA(*wanted)) return o;
    if (auto* model = dynamic_cast<Model*>(o)) {
        // A model (a mesh itself) stands for its first material or its first picture as well.
        if (wanted->IsA(Material::StaticType()) && !model->meshMaterial.empty() && model->meshMaterial[0] >= 0)
            return model->materials[static_cast<size_t>(model->meshMaterial[0])].get();
        if (wanted->IsA(Texture2D::StaticType()) && !model->textures.empty() && model->textures[0])
            return model->textures[0].get();
    }
    why = "it is a " + TypeNameOf(o) + ", not a " + wanted->name;
    return nullptr;
}

Object* Keep(const std::string& key, std::unique_ptr<Object> o) {
    Object* raw = o.get();
    S().byFile[key] = std::move(o);
    return raw;
}

// `root` is taken apart: its members become the asset's fields without a copy (a mesh file is
// most of the start-up's bytes).
Object* LoadJsonAsset(const std::string& rel, const std::string& key, JsonValue& root) {
    std::string stem = fs::path(rel).stem().string();
    const JsonValue& typeValue = *root.Find("type");
    LoadContext ctx;
    ctx.file = rel;
    if (!typeValue.IsString()) {
        ctx.path.push_back("type");
        ctx.Expected("the name of an asset type", typeValue);
        return nullptr;
    }
    const std::string& typeName = typeValue.AsString();
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) {
        Log::Error(rel + ": type: unknown asset type \"" + typeName + "\"");
        return nullptr;
    }
    if (t->category != TypeInfo::Category::Asset || !t->create) {
        Log::Error(rel + ": type: \"" + typeName + "\" is not an asset type" +
                   (t->category == TypeInfo::Category::Component
                        ? " (a template is a scene object file without \"type\")"
                        : ""));
        return nullptr;
    }
    Object* obj = Keep(key, std::unique_ptr<Object>(t->create()));
    obj->name = stem;
    if (JsonValue name; root.Take("name", name)) {
        if (name.IsString()) {
            obj->name = name.AsString();
        } else {
            ctx.path.push_back("name");
            ctx.Expected("a text", name);
            ctx.path.pop_back();
        }
    }
    if (JsonValue generator; root.Take("generator", generator)) {
        // the tool that writes the file, for whoever reads it
    }
    JsonValue fields = std::move(root);
    ctx.resolve = [](const JsonValue& reference, std::string& why) -> Object* {
        if (reference.Has("asset")) return Resources::ResolveAssetReference(reference, why);
        why = "an asset holds no scene objects of its own; name an object inside a template with "
              "{\"asset\": \"Templates/...\", \"ref\": \"...\"}";
        return nullptr;
    };
    LoadFields(*t, obj, fields, ctx);
    for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
    if (auto* mesh = dynamic_cast<Mesh*>(obj)) {
        mesh->RecalculateBounds();
        if (mesh->normals.size() != mesh->vertices.size() && !mesh->indices.empty()) mesh->RecalculateNormals();
    }
    return obj;
}

Object* LoadFile(const std::string& rel, Kind kind) {
    const std::string key = rel + '|' + static_cast<char>(kind);
    fs::path full = fs::path(Resources::Root()) / rel;
    std::string ext = Lower(fs::path(rel).extension().string());
    std::string stem = fs::path(rel).stem().string();

    if (kind == Kind::Sprite && IsImageExtension(ext)) {
        auto* tex = dynamic_cast<Texture2D*>(LoadFile(rel, Kind::Asset));
        if (!tex) return nullptr;
        auto sprite = Sprite::WholeTexture(tex);
        sprite->name = stem;
        return Keep(key, std::move(sprite));
    }
    if (kind == Kind::Asset) {
        auto it = S().byFile.find(key);
        if (it != S().byFile.end()) return it->second.get();
        if (S().failed.count(key)) return nullptr;  // a picture its sprite failed on already
    }

    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadConfinedFile(Resources::Root(), rel, bytes, why)) {
        // The path was checked when it was found; the file opened is checked again here, so a
        // link swapped in between is caught.
        Log::Error("Resources: cannot read " + rel + ": " +
                   (why == kOutsideFolder ? std::string("it resolves outside the resource folder") : why));
        return nullptr;
    }
    if (kind == Kind::Text || IsTextExtension(ext)) {
        auto text = std::make_unique<TextAsset>(std::move(bytes));
        text->name = stem;
        return Keep(rel + '|' + static_cast<char>(Kind::Text), std::move(text));
    }
    if (IsModelExtension(ext)) {
        std::vector<std::string> warnings;
        std::unique_ptr<Model> model = Model::ReadGltf(bytes, Resources::Root(), rel, why, warnings);
        for (const std::string& w : warnings) Log::Warning(rel + ": " + w);
        if (!model) {
            Log::Error(rel + ": " + why);
            return nullptr;
        }
        model->name = stem;
        return Keep(key, std::move(model));
    }
    if (IsImageExtension(ext)) {
        auto tex = std::make_unique<Texture2D>();
        std::string error;
        if (!PngCodec::Decode(bytes, *tex, error)) {
            Log::Error(rel + ": " + error);
            S().failed.insert(key);
            return nullptr;
        }
        tex->name = stem;
        return Keep(key, std::move(tex));
    }

    // JSON: a configuration asset (with "type") or a template (a scene object).
    JsonValue root;
    std::string error;
    if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), root, error)) {
        Log::Error(rel + ": " + error);
        return nullptr;
    }
    if (!root.IsObject()) {
        Log::Error(rel + ": expected a JSON object, got " + JsonValue::KindName(root.kind()));
        return nullptr;
    }
    if (root.Has("objects")) {
        Log::Error(rel + ": this is a scene; scenes are loaded with LoadScene, not from the resource store");
        return nullptr;
    }
    if (root.Has("type")) return LoadJsonAsset(rel, key, root);

    S().loading.insert(key);
    std::unique_ptr<GameObject> tpl = TemplateReader::Read(
        root, rel, stem, [&key](GameObject* built) { S().building[key] = built; });
    S().loading.erase(key);
    S().building.erase(key);
    if (!tpl) return nullptr;
    return Keep(key, std::move(tpl));
}

// `logged` is set when the failure was already reported by the file's own reader.
Object* LoadImpl(std::string_view path, const TypeInfo* wanted, std::string& why, bool& logged) {
    Kind kind = KindFor(wanted);
    std::string norm;
    if (!Resources::NormalizePath(path, norm, why)) {
        why = "refused \"" + std::string(path) + "\": " + why;
        return nullptr;
    }
    const std::string requestKey = norm + '|' + static_cast<char>(kind);
    Store& s = S();
    if (auto it = s.byRequest.find(requestKey); it != s.byRequest.end()) return Narrow(it->second, wanted, why);
    // "Models/Duck#material0": a part of a model file.
    std::string part;
    if (size_t hash = norm.find('#'); hash != std::string::npos) {
        part = norm.substr(hash + 1);
        norm.resize(hash);
    }
    if (kind == Kind::Asset && Mesh::IsBuiltinName(norm)) return Narrow(Mesh::Builtin(norm), wanted, why);

    std::string rel = FindFile(norm, kind, wanted, why);
    if (rel.empty()) {
        why = why.empty() ? "\"" + std::string(path) + "\" not found in " + Resources::Root()
                          : "refused \"" + std::string(path) + "\": " + why;
        return nullptr;
    }
    // A text file is always text, whatever was asked for.
    std::string ext = Lower(fs::path(rel).extension().string());
    Kind fileKind = IsTextExtension(ext) ? Kind::Text : kind;
    if (fileKind == Kind::Sprite && !IsImageExtension(ext)) fileKind = Kind::Asset;  // a sprite asset file
    const std::string key = rel + '|' + static_cast<char>(fileKind);

    Object* obj = nullptr;
    if (auto it = s.byFile.find(key); it != s.byFile.end()) {
        obj = it->second.get();
    } else if (auto b = s.building.find(key); b != s.building.end()) {
        return Narrow(b->second, wanted, why);  // not remembered: it is not finished yet
    } else if (s.loading.count(key)) {
        why = "\"" + std::string(path) + "\" places itself (directly or through another template)";
        return nullptr;
    } else {
        obj = s.failed.count(key) ? nullptr : LoadFile(rel, fileKind);
        if (!obj) {
            s.failed.insert(key);
            why = "\"" + std::string(path) + "\" could not be loaded (see the message above)";
            logged = true;
            return nullptr;
        }
    }
    if (!part.empty()) {
        auto* model = dynamic_cast<Model*>(obj);
        if (!model) {
            why = "\"" + std::string(path) + "\": only a model (.gltf, .glb) has parts after '#'";
            return nullptr;
        }
        obj = model->Part(part, why);
        if (!obj) {
            why = "\"" + std::string(path) + "\": " + why;
            return nullptr;
        }
    }
    s.byRequest[requestKey] = obj;
    return Narrow(obj, wanted, why);
}
}  // namespace

bool Resources::NormalizePath(std::string_view path, std::string& normalized, std::string& why) {
    if (path.empty()) {
        why = "the path is empty";
        return false;
    }
    if (path.find('\0') != std::string_view::npos) {
        why = "the path contains a NUL character";
        return false;
    }
    fs::path p{std::string(path)};
    if (path.front() == '/' || path.front() == '\\' || p.is_absolute() || p.has_root_name()) {
        why = "absolute paths are not allowed";
        return false;
    }
    std::string norm = p.lexically_normal().generic_string();
    while (!norm.empty() && norm.back() == '/') norm.pop_back();
    if (norm == ".." || norm.rfind("../", 0) == 0) {
        why = "the path climbs out of the resource folder";
        return false;
    }
    if (norm.empty() || norm == ".") {
        why = "the path names the resource folder itself";
        return false;
    }
    normalized = std::move(norm);
    return true;
}

namespace {
Object* GuardedLoad(std::string_view path, const TypeInfo* wanted, std::string& why, bool& logged) {
    why.clear();
    logged = false;
    try {
        return LoadImpl(path, wanted, why, logged);
    } catch (const std::exception& e) {
        why = "loading \"" + std::string(path) + "\" failed: " + e.what();
    } catch (...) {
        why = "loading \"" + std::string(path) + "\" failed";
    }
    return nullptr;
}
}  // namespace

Object* Resources::TryLoad(std::string_view path, const TypeInfo* wanted, std::string& why) {
    bool logged = false;
    return GuardedLoad(path, wanted, why, logged);
}

Object* Resources::Load(std::string_view path, const TypeInfo* wanted) {
    std::string why;
    bool logged = false;
    Object* o = GuardedLoad(path, wanted, why, logged);
    if (!o && !logged) Log::Error("Resources: " + why);
    return o;
}

TextAsset* Resources::LoadText(std::string_view path) { return Load<TextAsset>(path); }

GameObject* Resources::LoadTemplate(std::string_view path) {
    Object* o = Load(path);
    auto* go = dynamic_cast<GameObject*>(o);
    if (o && !go) ReportWrongType(path, o, "template");
    return go;
}

void Resources::ReportWrongType(std::string_view path, const Object* got, const char* wanted) {
    Log::Error("Resources: \"" + std::string(path) + "\" is a " + TypeNameOf(got) + ", not a " + wanted);
}

Object* Resources::ResolveAssetReference(const JsonValue& reference, std::string& why) {
    const JsonValue* asset = reference.Find("asset");
    if (!asset || !asset->IsString()) {
        why = "\"asset\" must be the text of a path";
        return nullptr;
    }
    const TypeInfo* hint = nullptr;
    if (const JsonValue* type = reference.Find("type")) {
        hint = type->IsString() ? TypeRegistry::Find(type->AsString()) : nullptr;
        if (!hint) {
            why = "\"type\" must name a registered type";
            return nullptr;
        }
    }
    const std::string& path = asset->AsString();
    bool intoTemplate = reference.Has("ref") || reference.Has("component");
    Object* o = TryLoad(path, intoTemplate ? nullptr : hint, why);
    if (!o) return nullptr;
    if (!intoTemplate) return o;

    auto* root = dynamic_cast<GameObject*>(o);
    if (!root) {
        why = "\"ref\" and \"component\" name objects inside a template, but \"" + path + "\" is a " + TypeNameOf(o);
        return nullptr;
    }
    GameObject* target = root;
    if (const JsonValue* ref = reference.Find("ref")) {
        if (!ref->IsString()) {
            why = "\"ref\" must be the text of a path";
            return nullptr;
        }
        target = ObjectPath::Find(root, ref->AsString());
        if (!target) {
            why = "no object \"" + ref->AsString() + "\" in the template \"" + path + "\"";
            return nullptr;
        }
    }
    if (const JsonValue* comp = reference.Find("component")) return ObjectPath::FindComponent(target, *comp, why);
    return target;
}

void Resources::UnloadAll() {
    Store* made = WorldLocalIfMade<Store>();  // a world that never loaded (or none) has nothing to unload
    if (!made) return;
    Store& s = *made;
    s.byRequest.clear();
    // templates first: their components may refer to the other assets
    std::vector<std::unique_ptr<Object>> templates;
    for (auto& [k, o] : s.byFile)
        if (dynamic_cast<GameObject*>(o.get())) templates.push_back(std::move(o));
    templates.clear();
    s.byFile.clear();
    s.failed.clear();
}

void Resources::SetRoot(std::string folder) {
    if (folder == S().root) return;
    UnloadAll();
    S().root = std::move(folder);
}

std::string Resources::Root() { return S().root.empty() ? App::AssetFolder() + "/Resources" : S().root; }

size_t Resources::LoadedCount() { return S().byFile.size(); }
