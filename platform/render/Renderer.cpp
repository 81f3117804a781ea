/*
 * Keeps a renderer's material slots and, for each, a flag telling whether the material is its own
 * or shared. The ordinary getters go through MakeOwn, which clones a shared material at first use
 * and puts the copy in the slot; the setters change slots and flags together. DrawnMesh finds the
 * mesh, whose box bounds() carries into the world. Start-up also installs the lookup through which
 * animation reaches a material.
 */
#include "platform/render/Renderer.h"

#include <cmath>

#include "platform/anim/RendererMaterial.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Mesh.h"

SALON_REGISTER(Renderer, Component) { t.Field("sharedMaterials", &Renderer::slots_); }
SALON_REGISTER(MeshRenderer, Renderer) {}
SALON_REGISTER(SkinnedMeshRenderer, Renderer) { t.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh); }

namespace {
// Animation curves and particles reach an object's drawing material through this lookup: the
// renderer's own instance.
[[maybe_unused]] const bool g_lookupInstalled = (RendererMaterial::SetLookup([](GameObject* go) -> Material* {
                                                     // A null object or one without a renderer gives
                                                     // null. Otherwise material() makes the renderer's
                                                     // own copy, so the shared asset is not what gets
                                                     // changed.
                                                     auto* r = go ? go->GetComponent<Renderer>() : nullptr;
                                                     return r ? r->material() : nullptr;
                                                 }),
                                                 true);
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::IsOwn(size_t slot) const {
    if (slot < 64) return (own_ >> slot) & 1;
    // Slot 70 is entry 6 here; a slot past the end counts as shared.
    return slot - 64 < ownMore_.size() && ownMore_[slot - 64];
}

void Renderer::SetOwn(size_t slot, bool own) {
    if (slot < 64) {
        // The 1 is widened to 64 bits first, since shifting an int by 32 or more is undefined.
        own_ = own ? own_ | (uint64_t{1} << slot) : own_ & ~(uint64_t{1} << slot);
        return;
    }
    if (ownMore_.size() <= slot - 64) {
        // A missing entry already means shared, so clearing one need not grow the list.
        if (!own) return;
        ownMore_.resize(slot - 64 + 1, false);
    }
    ownMore_[slot - 64] = own;
}

void Renderer::ClearOwn() {
    own_ = 0;
    ownMore_.clear();
}

// Callers check first that the slot exists. An empty slot is marked as own too, with nothing to
// copy.
void Renderer::MakeOwn(size_t slot) {
    if (IsOwn(slot)) return;
    SetOwn(slot, true);
    Material* shared = slots_[slot].Get();
    if (!shared) return;
    // copies_ owns the clone while the slot only refers to it. The clone stays after the slot gets
    // another material, so pointers handed out earlier remain valid until the renderer is
    // destroyed.
    copies_.push_back(shared->Clone());
    slots_[slot] = copies_.back().get();
}

Material* Renderer::material() {
    if (slots_.empty()) return nullptr;
    MakeOwn(0);
    return slots_[0].Get();
}

Material* Renderer::material(size_t slot) {
    if (slot >= slots_.size()) return nullptr;
    MakeOwn(slot);
    return slots_[slot].Get();
}

void Renderer::SetMaterial(Material* m) {
    if (slots_.empty()) slots_.emplace_back();
    slots_[0] = m;
    // Marked as own, so that material() returns m itself instead of a clone of it.
    SetOwn(0, true);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        MakeOwn(i);
        out.push_back(slots_[i].Get());
    }
    return out;
}

void Renderer::SetMaterials(const std::vector<Material*>& list) {
    slots_.assign(list.begin(), list.end());
    // Cleared first, or flags from a longer earlier list would remain for slots past the end of
    // this one.
    ClearOwn();
    for (size_t i = 0; i < list.size(); ++i) SetOwn(i, true);
}

Material* Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_[0].Get(); }

void Renderer::SetSharedMaterial(Material* m) {
    if (slots_.empty()) slots_.emplace_back();
    slots_[0] = m;
    // With the flag cleared, the next material() call clones m.
    SetOwn(0, false);
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    sharedMaterials(out);
    return out;
}

void Renderer::sharedMaterials(std::vector<Material*>& out) const {
    out.clear();
    for (const auto& s : slots_) out.push_back(s.Get());
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& list) {
    slots_.assign(list.begin(), list.end());
    ClearOwn();
}

const Mesh* Renderer::DrawnMesh() const {
    const MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->mesh.Get() : nullptr;
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const {
    if (const Mesh* m = sharedMesh.Get()) return m;
    return Renderer::DrawnMesh();
}

Bounds Renderer::bounds() const {
    const Transform* t = transform();
    if (!t) return Bounds{};
    const Mesh* mesh = DrawnMesh();
    if (!mesh) return Bounds{t->position(), Vector3{}};
    // The box of the transformed box: centre through the transform, extents through the absolute
    // values of the rotation-and-scale matrix (its columns are the scaled, rotated axes).
    Vector3 p = t->position(), s = t->lossyScale();
    Quaternion r = t->rotation();
    const Bounds& b = mesh->bounds;
    Vector3 ax = r * Vector3{s.x, 0, 0}, ay = r * Vector3{0, s.y, 0}, az = r * Vector3{0, 0, s.z};
    auto absV = [](Vector3 v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    Bounds out;
    out.center = p + ax * b.center.x + ay * b.center.y + az * b.center.z;
    // Without the absolute values, axes of opposite sign would cancel and shrink the box. At scale
    // 1, a quarter turn about y takes extents (2, 1, 0.5) to (0.5, 1, 2).
    out.extents = absV(ax) * b.extents.x + absV(ay) * b.extents.y + absV(az) * b.extents.z;
    return out;
}
