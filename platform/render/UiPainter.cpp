#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlResources.h"
#include "platform/render/Matrix4.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Material.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/TextLabel.h"

namespace {
// Vertex modes of the quad program (GlPrograms.cpp): 3 draws the texture in shades of grey.
constexpr float kTextured = 0, kText = 1, kTexturedGrey = 3;
// How far the glyph atlas's distance field falls per em: 128 of 255 over FontAtlas::kPadding base
// pixels, kBasePixels of them an em.
constexpr float kTextEdgePerEm = (128.f / 255.f) / FontAtlas::kPadding * FontAtlas::kBasePixels;

// How an element's material changes its look: the material's main colour tints it, and a shader
// named ".../Greyscale" (or "Grayscale") draws it in shades of grey (an upgrade that cannot be
// bought). The default UI material is white and changes nothing.
struct MaterialLook {
    Color tint = Color::White();
    bool grey = false;
};

// An element without a material gets the neutral look: white tint, no grey.
MaterialLook LookOf(const Graphic& g) {
    MaterialLook look;
    const Material* m = g.material.Get();
    if (!m) return look;
    look.tint = m->color();
    look.grey = m->shader.find("Greyscale") != std::string::npos || m->shader.find("Grayscale") != std::string::npos;
    return look;
}

// The element's colour through its material; `alpha` is the element's alpha after its groups.
// Greyscale takes the colour's luminance (Rec. 601 weights) before the tint; the texture is
// greyed by the program.
Color Shaded(Color c, float alpha, const MaterialLook& look) {
    // The incoming c.a is ignored, because `alpha` already contains it; using both would fade the
    // element twice. Pure red becomes 0.299 in all three channels before the tint, so a tinted
    // grey element keeps the tint's hue.
    if (look.grey) {
        float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        c.r = c.g = c.b = l;
    }
    return {c.r * look.tint.r, c.g * look.tint.g, c.b * look.tint.b, alpha * look.tint.a};
}

// Without a matrix the point stays in canvas coordinates at z 0.
Vector3 Place(Vector2 p, const Matrix4* toWorld) {
    return toWorld ? toWorld->MultiplyPoint({p.x, p.y, 0}) : Vector3{p.x, p.y, 0};
}

void Rectangle(QuadBatch& batch, Rect r, Rect uv, Color c, float mode, const Matrix4* toWorld) {
    // Corners run counter-clockwise from the lower left. The first uv pair belongs to that corner
    // and the second to the upper right, so v grows upwards here.
    Vector3 q[4] = {Place({r.x, r.y}, toWorld), Place({r.x + r.width, r.y}, toWorld),
                    Place({r.x + r.width, r.y + r.height}, toWorld), Place({r.x, r.y + r.height}, toWorld)};
    batch.Quad(q, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, c, mode);
}

// Where the ray from `c` (inside the unit square) along angle `a` leaves the square.
Vector2 SquareExit(Vector2 c, float a) {
    float dx = std::cos(a), dy = std::sin(a);
    float t = 1e9f;
    // The nearest edge in the direction of travel wins. The 1e-6 threshold matters for centres
    // lying on an edge: at c.x = 1, a cosine that is a rounding error above zero would give t = 0
    // and collapse the point onto the centre.
    if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    if (t > 1e8f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// A radial fill as a fan in the unit square: centre, start angle and signed sweep (radians,
// counter-clockwise positive). Unit-square points go to `pts` (at most 7).
int RadialFan(const Image& img, float fill, Vector2& centre, Vector2* pts) {
    constexpr float kPi = Mathf::PI;
    float sign = img.fillClockwise ? -1.f : 1.f;
    float start = 0, sweep = 0;
    // The mask keeps the origin inside the four-entry tables below.
    int o = img.fillOrigin & 3;
    switch (img.fillMethod) {
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
            centre = {0.5f, 0.5f};
            start = kStart[o];
            sweep = 2 * kPi * fill;
            break;
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 kCentre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
            static constexpr float kInward[4] = {kPi / 2, 0, -kPi / 2, kPi};
            centre = kCentre[o];
            // kInward points from the edge's middle into the square, and the sweep begins a
            // quarter turn before it. For the bottom edge filled clockwise that is 90 + 90 = 180
            // degrees: it starts at the left and passes over the top to the right.
            start = kInward[o] - sign * kPi / 2;
            sweep = kPi * fill;
            break;
        }
        default: {  // Radial90: bottom-left, top-left, top-right, bottom-right corners
            static constexpr Vector2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kInward[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
            centre = kCentre[o];
            // The same idea with an eighth of a turn: bottom-left clockwise starts at 45 + 45 = 90
            // degrees, along the left edge, and ends along the bottom.
            start = kInward[o] - sign * kPi / 4;
            sweep = kPi / 2 * fill;
            break;
        }
    }
    // corners strictly inside the sweep, in the order the sweep reaches them
    float cornerAt[4];
    Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int nc = 0;
    Vector2 inside[4];
    for (const Vector2& k : corners) {
        Vector2 d = k - centre;
        // A corner that is the centre itself has no direction.
        if (d.Magnitude() < 1e-6f) continue;
        // Progress is the angle travelled from the start in the fill's direction, brought into 0
        // to 2 pi so that both directions compare alike.
        float progress = sign * (std::atan2(d.y, d.x) - start);
        progress = std::fmod(progress, 2 * kPi);
        if (progress < 0) progress += 2 * kPi;
        // Corners on either end of the sweep are left out, since SquareExit already supplies those
        // points.
        if (progress <= 1e-6f || progress >= sweep - 1e-6f) continue;
        int at = nc++;
        // Insertion sort by progress; out of order, the fan's triangles would overlap and leave
        // holes.
        while (at > 0 && cornerAt[at - 1] > progress) {
            cornerAt[at] = cornerAt[at - 1];
            inside[at] = inside[at - 1];
            --at;
        }
        cornerAt[at] = progress;
        inside[at] = k;
    }
    int n = 0;
    // A full-circle fill of 0.25, clockwise from the bottom, gives (0.5, 0), the corner (0, 0) and
    // (0, 0.5): two triangles around the centre.
    pts[n++] = SquareExit(centre, start);
    for (int i = 0; i < nc; ++i) pts[n++] = inside[i];
    pts[n++] = SquareExit(centre, start + sign * sweep);
    return n;
}
}  // namespace

UiPainter::UiPainter(GlResources& resources, FontAtlas& font, unsigned fontTexture)
    : resources_(resources), font_(font), fontTexture_(fontTexture), layout_(new TextLayout()) {
    elements_.reserve(256);
    glyphs_.reserve(256);
}

// The layout is the one object made in the constructor, so it alone is deleted here.
UiPainter::~UiPainter() { delete layout_; }

// Restarting order_ is fine only because the list is emptied with it: the numbers must stay unique
// within one list.
void UiPainter::Clear() {
    elements_.clear();
    order_ = 0;
}

// Several roots may be collected into one list; at equal sorting order, the one collected later is
// drawn on top.
void UiPainter::Collect(Canvas& root) {
    Visit(root.gameObject(), RectLayout{}, 1.f, root.sortingOrder, true);
}

void UiPainter::Visit(GameObject* go, const RectLayout& parent, float alpha, int sortingOrder, bool root) {
    // Returning here drops the whole subtree, not just this object.
    if (!go->activeInHierarchy() || go->IsDestroying()) return;
    RectLayout layout = parent;
    if (root) {
        // Collect passes the canvas's own object, so the component is there. An object that is
        // neither a root nor a RectTransform hands its parent's layout on unchanged.
        layout = go->GetComponent<Canvas>()->RootLayout();
    } else if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
        layout = RectTransform::ChildLayout(parent, *rt);
        if (Canvas* nested = go->GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting)
            sortingOrder = nested->sortingOrder;
    }
    CanvasGroup::State groups;
    groups.alpha = alpha;
    CanvasGroup::Apply(go, groups);
    alpha = groups.alpha;
    // Numbered before its children, a parent is drawn beneath them, and earlier siblings beneath
    // later ones.
    int order = ++order_;
    if (alpha > 0) {
        for (const auto& c : go->components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            // A colour alpha of 0.5 under groups of 0.5 gives 0.25.
            float a = g->color.a * alpha;
            if (a > 0) elements_.push_back({g, layout, a, sortingOrder, order});
            break;  // one graphic per element
        }
    }
    // Children are visited even at zero alpha, each applying its own groups to the inherited
    // value. An overridden sorting order reaches this subtree only, as it is passed by value.
    for (size_t i = 0; i < go->ChildCount(); ++i) Visit(go->ChildObject(i), layout, alpha, sortingOrder, false);
}

void UiPainter::Emit(QuadBatch& batch, const Matrix4* toWorld) {
    // Sorting order comes first, then the visiting number. As no two elements share a number, the
    // result is fixed although std::sort is not stable.
    std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.order < b.order;
    });
    for (const Element& e : elements_) {
        if (dynamic_cast<const Image*>(e.graphic))
            EmitImage(e, batch, toWorld);
        else if (dynamic_cast<const RawImage*>(e.graphic))
            EmitRaw(e, batch, toWorld);
        else if (dynamic_cast<const TextLabel*>(e.graphic))
            EmitText(e, batch, toWorld);
    }
}

void UiPainter::EmitImage(const Element& e, QuadBatch& batch, const Matrix4* toWorld) {
    const auto& img = static_cast<const Image&>(*e.graphic);
    Rect uv{0, 0, 1, 1};
    unsigned tex = resources_.White();
    // Without a sprite, the white texture leaves the plain colour. A sprite's pixel rectangle
    // becomes fractions: x 32 and width 32 in a texture 128 wide give 0.25 and 0.25.
    if (const Sprite* s = img.sprite.Get()) {
        const Texture2D* t = s->texture.Get();
        tex = resources_.Texture(t);
        if (t && t->width > 0 && t->height > 0 && s->rect.width > 0 && s->rect.height > 0)
            uv = {s->rect.x / t->width, s->rect.y / t->height, s->rect.width / t->width, s->rect.height / t->height};
    }
    const MaterialLook look = LookOf(img);
    const Color c = Shaded(img.color, e.alpha, look);
    const float mode = look.grey ? kTexturedGrey : kTextured;
    Rect r = e.layout.Area();
    batch.Use(tex);
    if (img.imageType != ImageType::Filled) {
        Rectangle(batch, r, uv, c, mode, toWorld);
        return;
    }
    float fill = img.ClampedFill();
    if (fill <= 0) return;
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        bool horizontal = img.fillMethod == FillMethod::Horizontal;
        bool fromFar = (img.fillOrigin & 1) == 1;  // right, or top
        Rect part = r, partUv = uv;
        // Rectangle and uv are cut by the same share, so the picture is cropped, not squeezed. A
        // width of 200 filled to 0.25 from the right leaves 50 units starting at 150, showing the
        // last quarter of the uv range.
        if (horizontal) {
            part.width *= fill, partUv.width *= fill;
            if (fromFar) part.x = r.x + r.width - part.width, partUv.x = uv.x + uv.width - partUv.width;
        } else {
            part.height *= fill, partUv.height *= fill;
            if (fromFar) part.y = r.y + r.height - part.height, partUv.y = uv.y + uv.height - partUv.height;
        }
        Rectangle(batch, part, partUv, c, mode, toWorld);
        return;
    }
    if (fill >= 1) {
        Rectangle(batch, r, uv, c, mode, toWorld);
        return;
    }
    Vector2 centre, pts[8];
    int n = RadialFan(img, fill, centre, pts);
    auto pos = [&](Vector2 u) { return Place({r.x + u.x * r.width, r.y + u.y * r.height}, toWorld); };
    auto tc = [&](Vector2 u) { return Vector2{uv.x + u.x * uv.width, uv.y + u.y * uv.height}; };
    // n outline points make n - 1 triangles sharing the centre. Clockwise fills wind them opposite
    // to Rectangle's corners, so back-face culling would treat the two differently.
    for (int i = 0; i + 1 < n; ++i) {
        Vector3 p[3] = {pos(centre), pos(pts[i]), pos(pts[i + 1])};
        Vector2 t[3] = {tc(centre), tc(pts[i]), tc(pts[i + 1])};
        batch.Triangle(p, t, c, mode);
    }
}

void UiPainter::EmitRaw(const Element& e, QuadBatch& batch, const Matrix4* toWorld) {
    const auto& raw = static_cast<const RawImage&>(*e.graphic);
    unsigned tex = resources_.White();
    // A Texture2D takes precedence over a render texture; with neither, the rectangle is plain
    // colour.
    if (const Texture2D* t = raw.texture2D())
        tex = resources_.Texture(t);
    else if (const RenderTexture* rt = raw.renderTexture())
        tex = resources_.TargetTexture(rt);
    const MaterialLook look = LookOf(raw);
    batch.Use(tex);
    Rectangle(batch, e.layout.Area(), raw.uvRect, Shaded(raw.color, e.alpha, look), look.grey ? kTexturedGrey : kTextured,
              toWorld);
}

void UiPainter::EmitText(const Element& e, QuadBatch& batch, const Matrix4* toWorld) {
    const auto& label = static_cast<const TextLabel&>(*e.graphic);
    if (label.text.empty()) return;
    const RectLayout& l = e.layout;
    Rect local{-l.pivot.x * l.size.x, -l.pivot.y * l.size.y, l.size.x, l.size.y};
    layout_->Build(font_, label.text, label.fontSize, local, label.alignment, label.wordWrap, glyphs_);
    const MaterialLook look = LookOf(label);
    batch.Use(fontTexture_);
    // element units to the layout's space
    auto map = [&](float x, float y) {
        return Place({l.pivotPosition.x + x * l.unit.x, l.pivotPosition.y + y * l.unit.y}, toWorld);
    };
    auto pass = [&](Color c, float mode, Vector2 shift) {
        for (const GlyphQuad& g : glyphs_) {
            Vector3 q[4] = {map(g.x0 + shift.x, g.y0 + shift.y), map(g.x1 + shift.x, g.y0 + shift.y),
                            map(g.x1 + shift.x, g.y1 + shift.y), map(g.x0 + shift.x, g.y1 + shift.y)};
            // the atlas runs top to bottom: v1 (the glyph's bottom row) belongs to the lower corners
            batch.Quad(q, g.u0, g.v1, g.u1, g.v0, c, mode);
        }
    };
    // The text mode's edge lies at 1.5 - mode of the distance field: 1 draws the glyph, a larger
    // mode a wider one (the outline), by outlineWidth em (kTextEdgePerEm of field per em).
    const float width = std::clamp(label.outlineWidth, 0.f, TextLabel::kMaxOutline);
    const float outlined = kText + width * kTextEdgePerEm;
    const bool hasOutline = width > 0 && label.outlineColor.a > 0;
    if (label.shadowColor.a > 0 && (label.shadowOffset.x != 0 || label.shadowOffset.y != 0))
        pass(Shaded(label.shadowColor, label.shadowColor.a * e.alpha, look), hasOutline ? outlined : kText,
             label.shadowOffset);
    if (hasOutline) pass(Shaded(label.outlineColor, label.outlineColor.a * e.alpha, look), outlined, {0, 0});
    pass(Shaded(label.color, e.alpha, look), kText, {0, 0});
}
