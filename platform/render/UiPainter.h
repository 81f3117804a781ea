// Turns UI canvases into triangles: gathers every visible graphic below a root canvas with its
// layout, canvas-group alpha and sorting order, then emits images (plain, sprite, filled), raw
// images and text labels into a quad batch in drawing order (sorting order, then hierarchy order).
#pragma once
#include <vector>

#include "platform/ui/RectTransform.h"

class Canvas;
class FontAtlas;
class GameObject;
class Graphic;
class GlResources;
class QuadBatch;
class TextLayout;
struct GlyphQuad;
struct Matrix4;

class UiPainter {
public:
    UiPainter(GlResources& resources, FontAtlas& font, unsigned fontTexture);
    ~UiPainter();

    void Clear();
    // Appends the graphics of the canvas tree rooted at `root`.
    void Collect(Canvas& root);
    size_t count() const { return elements_.size(); }
    // Emits what was collected. `toWorld` carries a world-space canvas's units into the scene;
    // null for the screen, where layout units are pixels.
    void Emit(QuadBatch& batch, const Matrix4* toWorld);

private:
    struct Element {
        const Graphic* graphic;
        RectLayout layout;
        float alpha;
        int sortingOrder;
        int order;
    };
    void Visit(GameObject* go, const RectLayout& parent, float alpha, int sortingOrder, bool root);
    void EmitImage(const Element& e, QuadBatch& batch, const Matrix4* toWorld);
    void EmitRaw(const Element& e, QuadBatch& batch, const Matrix4* toWorld);
    void EmitText(const Element& e, QuadBatch& batch, const Matrix4* toWorld);

    GlResources& resources_;
    FontAtlas& font_;
    unsigned fontTexture_;
    std::vector<Element> elements_;
    std::vector<GlyphQuad> glyphs_;
    TextLayout* layout_;
    int order_ = 0;
};
