/*
 * Describes the registered types twice from the same data: TypeListText for reading and
 * TypeListSchema as a JSON Schema. Both walk SortedTypes, take a field's kind from KindOf and look
 * up its default by name in the object the type's `defaults` call makes. For the schema,
 * SchemaOfKind turns the words of a kind into rules and may point to "#/$defs/..." entries, which
 * TypeListSchema must then provide.
 */
#include "app/TypeList.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "platform/base/Json.h"
#include "platform/object/TypeInfo.h"

namespace {
const char* CategoryName(TypeInfo::Category c) {
    switch (c) {
        case TypeInfo::Category::Component: return "component";
        case TypeInfo::Category::Asset: return "asset";
        case TypeInfo::Category::Struct: return "struct";
    }
    return "struct";
}

// The registered types by name, so that the reference reads the same on every build.
std::vector<const TypeInfo*> SortedTypes() {
    // Sorted in a local copy, so the registry keeps its own order.
    std::vector<const TypeInfo*> types = TypeRegistry::All();
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return types;
}

// A field without a kind function is called "value". Unless a type has that name, it ends at the
// empty schema, which accepts anything.
std::string KindOf(const FieldInfo& f) { return f.kind ? f.kind() : "value"; }

// A JSON Schema for what a field of that kind accepts.
nlohmann::json SchemaOfKind(const std::string& kind) {
    using nlohmann::json;
    auto numbers = [](int lo, int hi) {
        return json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", lo}, {"maxItems", hi}};
    };
    // Takes off the 8 characters of "list of " and starts again with the rest, so nested lists
    // work: "list of list of number" becomes an array of arrays of numbers.
    if (kind.rfind("list of ", 0) == 0) return json{{"type", "array"}, {"items", SchemaOfKind(kind.substr(8))}};
    if (kind == "boolean") return json{{"type", "boolean"}};
    // Tests by prefix, as several below do, so a kind may carry more words after its first ones.
    // Those with == must match in full.
    if (kind.rfind("whole number", 0) == 0) return json{{"type", "integer"}};
    if (kind.rfind("choice", 0) == 0) return json{{"type", {"string", "integer"}}};
    if (kind == "number") return json{{"type", "number"}};
    if (kind == "text") return json{{"type", "string"}};
    if (kind.rfind("vector2", 0) == 0) return numbers(2, 2);
    if (kind.rfind("vector3", 0) == 0) return numbers(3, 3);
    if (kind.rfind("vector4", 0) == 0 || kind.rfind("rectangle", 0) == 0) return numbers(4, 4);
    if (kind.rfind("rotation", 0) == 0) return numbers(3, 4);
    // Either 3 to 4 numbers or a text such as "#ff8800", with two more hex digits allowed. No
    // value is both an array and a string, so oneOf never matches twice.
    if (kind.rfind("colour", 0) == 0) return json{{"oneOf", {numbers(3, 4), {{"type", "string"}, {"pattern", "^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$"}}}}};
    if (kind.rfind("reference", 0) == 0)
        return json{{"oneOf", {{{"type", "null"}}, {{"$ref", "#/$defs/reference"}}}}};
    if (kind == "event list") return json{{"type", "array"}, {"items", {{"type", "object"}}}};
    // Comes after the built-in words, so they win over a type of the same name. The link resolves
    // because TypeListSchema adds each registered type to $defs.
    if (TypeRegistry::Find(kind)) return json{{"$ref", "#/$defs/" + kind}};
    return json::object();
}
}  // namespace

std::string TypeListText() {
    std::string out;
    std::vector<const TypeInfo*> types = SortedTypes();
    size_t fields = 0;
    for (const TypeInfo* t : types) fields += t->fields.size();
    out += std::to_string(types.size()) + " registered types, " + std::to_string(fields) + " fields.\n";
    for (const TypeInfo* t : types) {
        out += "\n" + t->name + " (" + CategoryName(t->category);
        if (t->base) out += ", extends " + t->base->name;
        // A type that cannot be created counts as abstract, except a struct, for which the missing
        // function says nothing.
        if (!t->create && t->category != TypeInfo::Category::Struct) out += ", abstract";
        out += ")\n";
        // A type without defaults gets an empty object, so the lookup below simply finds nothing
        // and no " = " part is written.
        JsonValue defaults = t->defaults ? t->defaults() : JsonValue::MakeObject();
        for (const FieldInfo& f : t->fields) {
            out += "  " + f.name + ": " + KindOf(f);
            if (const JsonValue* d = defaults.Find(f.name)) out += " = " + d->Dump();
            out += "\n";
        }
        if (!t->methods.empty()) {
            out += "  operations:";
            for (const MethodInfo& m : t->methods) out += " " + m.name;
            out += "\n";
        }
    }
    return out;
}

std::string TypeListSchema() {
    using nlohmann::json;
    json defs = json::object();
    // Written by hand because SchemaOfKind points each reference field here. anyOf asks for at
    // least one of "ref" and "asset".
    defs["reference"] = {
        {"description", "{\"ref\": \"Child/Path\", \"component\": \"Type\"} inside the file, {\"asset\": \"Folder/Name\"} for an asset"},
        {"type", "object"},
        {"properties", {{"ref", {{"type", "string"}}}, {"asset", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
        {"anyOf", {{{"required", {"ref"}}}, {{"required", {"asset"}}}}}};
    for (const TypeInfo* t : SortedTypes()) {
        json props = json::object();
        JsonValue defaults = t->defaults ? t->defaults() : JsonValue::MakeObject();
        for (const FieldInfo& f : t->fields) {
            json p = SchemaOfKind(KindOf(f));
            p["description"] = KindOf(f);
            // Passes through text because the two JSON classes are separate types. The `false`
            // turns off exceptions from the parser.
            if (const JsonValue* d = defaults.Find(f.name)) p["default"] = json::parse(d->Dump(), nullptr, false);
            props[f.name] = std::move(p);
        }
        json d = {{"type", "object"}, {"description", std::string(CategoryName(t->category)) + (t->base ? ", extends " + t->base->name : "")},
                  {"properties", std::move(props)}};
        // allOf applies the base's rules along with the type's own; the base must be registered
        // too for the link to resolve.
        if (t->base) d["allOf"] = json::array({{{"$ref", "#/$defs/" + t->base->name}}});
        json ops = json::array();
        for (const MethodInfo& m : t->methods) ops.push_back(m.name);
        // JSON Schema has no word for operations, and validators skip keywords they do not know.
        if (!ops.empty()) d["x-operations"] = std::move(ops);
        defs[t->name] = std::move(d);
    }
    json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                   {"title", "Salon content: the registered types and their fields"},
                   {"$defs", std::move(defs)}};
    return schema.dump(2) + "\n";
}
