// A material: a shader name and properties by name (colours, floats, textures). The main colour is
// the "_Color" property; its alpha is the material's transparency.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class Texture2D;

class Material : public Object {
    SALON_TYPE(Material)
public:
    Material() = default;
    // A copy with the same shader and property values (a renderer's own instance).
    std::unique_ptr<Material> Clone() const;

    std::string shader = "Standard";
    int renderQueue = 2000;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

    bool HasProperty(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color c);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    Texture2D* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* t);
    void EnableKeyword(std::string_view k);
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const;

    // Editor-set values, also what Clone copies.
    struct ColorProp {
        SALON_STRUCT(ColorProp)
        std::string name;
        Color value;
    };
    struct FloatProp {
        SALON_STRUCT(FloatProp)
        std::string name;
        float value = 0;
    };
    struct TextureProp {
        SALON_STRUCT(TextureProp)
        std::string name;
        Ref<Texture2D> value;
    };
    std::vector<ColorProp> colors{{"_Color", Color::White()}};
    std::vector<FloatProp> floats;
    std::vector<TextureProp> textures;
    std::vector<std::string> keywords;
};
