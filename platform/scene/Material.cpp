/*
 * Registers the material's fields for reflection and implements lookup by name. Colours, floats
 * and textures sit in three separate vectors searched from the front: a setter overwrites the
 * first entry of that name or appends one, and a getter returns a fixed fallback when nothing
 * matches. The integer and main colour helpers of the class go through these same calls, so they
 * share the lists and the fallbacks.
 */
#include "platform/scene/Material.h"

#include <algorithm>

#include "platform/object/Reflect.h"
#include "platform/scene/Texture2D.h"

SALON_REGISTER_AS(Material::ColorProp, void, "MaterialColor") {
    t.Field("name", &Material::ColorProp::name);
    t.Field("value", &Material::ColorProp::value);
}
SALON_REGISTER_AS(Material::FloatProp, void, "MaterialFloat") {
    t.Field("name", &Material::FloatProp::name);
    t.Field("value", &Material::FloatProp::value);
}
SALON_REGISTER_AS(Material::TextureProp, void, "MaterialTexture") {
    t.Field("name", &Material::TextureProp::name);
    t.Field("value", &Material::TextureProp::value);
}
SALON_REGISTER(Material, void) {
    t.Field("shader", &Material::shader);
    t.Field("renderQueue", &Material::renderQueue);
    t.Field("colors", &Material::colors);
    t.Field("floats", &Material::floats);
    t.Field("textures", &Material::textures);
    t.Field("keywords", &Material::keywords);
}

// Members are copied one by one, so a field added to the class must be added here too. The lists
// become independent, but the texture entries still refer to the same Texture2D objects.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->name = name + " (Instance)";
    m->shader = shader;
    m->renderQueue = renderQueue;
    m->colors = colors;
    m->floats = floats;
    m->textures = textures;
    m->keywords = keywords;
    return m;
}

// The three lists don't exclude each other: one name may be a colour and a float at once.
bool Material::HasProperty(std::string_view n) const {
    for (const auto& p : colors)
        if (p.name == n) return true;
    for (const auto& p : floats)
        if (p.name == n) return true;
    for (const auto& p : textures)
        if (p.name == n) return true;
    return false;
}

Color Material::GetColor(std::string_view n) const {
    for (const auto& p : colors)
        if (p.name == n) return p.value;
    // A missing name and a stored clear colour look the same to the caller; HasProperty tells them
    // apart.
    return Color::Clear();
}

void Material::SetColor(std::string_view n, Color c) {
    for (auto& p : colors)
        if (p.name == n) {
            p.value = c;
            return;
        }
    colors.push_back({std::string(n), c});
}

float Material::GetFloat(std::string_view n) const {
    for (const auto& p : floats)
        if (p.name == n) return p.value;
    return 0.f;
}

void Material::SetFloat(std::string_view n, float v) {
    for (auto& p : floats)
        if (p.name == n) {
            p.value = v;
            return;
        }
    floats.push_back({std::string(n), v});
}

Texture2D* Material::GetTexture(std::string_view n) const {
    for (const auto& p : textures)
        if (p.name == n) return p.value.Get();
    return nullptr;
}

void Material::SetTexture(std::string_view n, Texture2D* tex) {
    for (auto& p : textures)
        if (p.name == n) {
            p.value = tex;
            return;
        }
    textures.push_back({std::string(n), Ref<Texture2D>(tex)});
}

void Material::EnableKeyword(std::string_view k) {
    if (!IsKeywordEnabled(k)) keywords.emplace_back(k);
}
// Removes every equal entry, so a keyword listed twice in loaded data is off after one call.
void Material::DisableKeyword(std::string_view k) { std::erase(keywords, std::string(k)); }
bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}
