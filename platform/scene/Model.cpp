/*
 * Registers Model as a kind of Mesh and finds its parts by name. Part tries the three prefixes in
 * turn, reads the number behind the one that fits and returns a pointer the model still owns.
 */
#include "platform/scene/Model.h"

#include <charconv>

#include "platform/object/Reflect.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture2D.h"

SALON_REGISTER(Model, Mesh) {}

// Defined here, where Material and Texture2D are complete types, because destroying the unique_ptr
// vectors needs them.
Model::Model() = default;
Model::~Model() = default;

Object* Model::Part(std::string_view name, std::string& why) const {
    // Digits must fill the rest of the name: "mesh", "mesh-1", "mesh1x" and a number too big for
    // size_t all fail.
    auto indexAfter = [&name](std::string_view prefix, size_t& index) {
        if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return false;
        const char* begin = name.data() + prefix.size();
        const char* end = name.data() + name.size();
        auto [p, ec] = std::from_chars(begin, end, index);
        return ec == std::errc() && p == end;
    };
    size_t i = 0;
    auto missing = [&](const char* what, size_t count) -> Object* {
        why = "the model has " + std::to_string(count) + " " + what + (count == 1 ? "" : "s") + ", no " +
              std::string(name);
        return nullptr;
    };
    if (indexAfter("mesh", i)) return i < meshes.size() ? meshes[i].get() : missing("mesh", meshes.size());
    if (indexAfter("material", i))
        return i < materials.size() ? materials[i].get() : missing("material", materials.size());
    if (indexAfter("texture", i))
        return i < textures.size() ? textures[i].get() : missing("texture", textures.size());
    why = "\"" + std::string(name) + "\" names no part of a model (mesh<N>, material<N> or texture<N>)";
    return nullptr;
}
