// The base of every visible UI element: a colour, a material (none means the default UI material)
// and whether the element takes the pointer (raycastTarget).
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/Material.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
    SALON_TYPE(Graphic)
public:
    Color color = Color::White();
    bool raycastTarget = true;
    Ref<Material> material;  // empty: drawn with DefaultMaterial()

    // The material the element is drawn with.
    Material* materialForRendering() const;
    // Shared by every element without a material of its own; lives for the run.
    static Material* DefaultMaterial();

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above the element.
    Canvas* canvas() const;
    // The colour's alpha times the alphas of the canvas groups above.
    float EffectiveAlpha() const;
    void SetAlpha(float a) { color.a = a; }

    // Whether a screen point inside the element's screen rectangle hits it; filled or shaped
    // elements may refine this.
    virtual bool Raycast(const Rect& screenArea, Vector2 screenPos) const { return screenArea.Contains(screenPos); }

protected:
    Graphic() = default;
};
