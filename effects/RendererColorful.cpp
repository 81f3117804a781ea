/*
 * Awake finds the renderer, turns colorKey into a property id and applies one palette entry. The
 * index overload only checks its range and passes the colour on to the Color overload, which
 * writes the material.
 */
#include "effects/RendererColorful.h"

#include "platform/object/Random.h"
#include "platform/object/Reflect.h"
#include "platform/scene/ShaderProperty.h"

SALON_REGISTER(RendererColorful, Component) {
    t.Field("colorKey", &RendererColorful::colorKey);
    t.Field("colors", &RendererColorful::colors);
    t.Field("colorIndex", &RendererColorful::colorIndex);
    // content events recolour by palette index ("argument": "2")
    t.Method("SetMaterialColor", static_cast<void (RendererColorful::*)(int)>(&RendererColorful::SetMaterialColor));
}

void RendererColorful::Awake() {
    rdr = GetComponent<Renderer>();
    pro_id = Shader::PropertyToID(colorKey);
    // Tested after rdr and pro_id are set, so SetMaterialColor(Color) works even with an empty
    // palette.
    if (colors.empty()) return;
    if (colorIndex == -1) colorIndex = Random::Range(0, static_cast<int>(colors.size()));
    SetMaterialColor(colorIndex);
}

void RendererColorful::SetMaterialColor(Color color) {
    Renderer* r = rdr.Get();
    Material* m = r ? r->material() : nullptr;
    if (!m || pro_id < 0) return;
    m->SetColor(Shader::PropertyName(pro_id), color);
}

void RendererColorful::SetMaterialColor(int index) {
    // An index outside the palette is ignored: the five default colours accept 0 to 4.
    if (index < 0 || index >= static_cast<int>(colors.size())) return;
    SetMaterialColor(colors[index]);
}
