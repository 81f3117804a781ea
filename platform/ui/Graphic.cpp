/*
 * Binds the base UI element's stored fields to reflection and resolves what depends on its
 * surroundings: the fallback material, the governing canvas and the alpha after its groups.
 */
#include "platform/ui/Graphic.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(Graphic, Component) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.Field("material", &Graphic::material);
}

// The static's initialiser runs once, even when several threads make the first call together, so
// all of them get the same material.
Material* Graphic::DefaultMaterial() {
    static Material* m = [] {
        auto* mat = new Material();  // never released: widgets refer to it for the whole run
        mat->name = "Default UI Material";
        mat->shader = "UI/Default";
        mat->renderQueue = 3000;
        mat->Life();  // made now: worlds on other threads take references to it
        return mat;
    }();
    return m;
}

Material* Graphic::materialForRendering() const {
    Material* m = material.Get();
    return m ? m : DefaultMaterial();
}

RectTransform* Graphic::rectTransform() const { return ComponentCast::To<RectTransform>(transform()); }

Canvas* Graphic::canvas() const {
    // The search starts at the element's own object and passes over a disabled canvas to try the
    // ones above it.
    for (GameObject* g = gameObject(); g; g = g->ParentObject())
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::Combined(gameObject()).alpha; }
