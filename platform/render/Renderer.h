// A renderer: draws its object's mesh with an array of materials, one per sub-mesh slot.
//
// Materials have two views. The shared view (sharedMaterial(s) and their setters) is the array as
// content set it: usually material assets shared by every copy of a template. The ordinary view
// (material(), materials() and their setters) is the renderer's own: the first read copies each
// shared material once (Material::Clone) and from then on the renderer draws its copies, so fading
// one object never fades another. After that first read the shared view shows the copies too, as
// they are what the renderer draws; setting the shared view again goes back to shared materials.
// A material given to an ordinary setter is used as it is, not copied again (a copy a component
// made for several renderers stays one material).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/scene/Material.h"

class Mesh;

class Renderer : public Component {
    SALON_TYPE(Renderer)
public:
    Renderer();
    ~Renderer() override;

    // The renderer's own first material (copied from the shared one on first access); null when
    // the renderer has no material slot.
    Material* material();
    // The renderer's own material of a slot (copied on first access, like material()); null
    // past the last slot. Unlike materials() it makes no list.
    Material* material(size_t slot);
    void SetMaterial(Material* m);
    std::vector<Material*> materials();
    void SetMaterials(const std::vector<Material*>& list);

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    // The same into a list the caller keeps (no allocation once it has grown).
    void sharedMaterials(std::vector<Material*>& out) const;
    void SetSharedMaterials(const std::vector<Material*>& list);
    size_t materialCount() const { return slots_.size(); }

    // World-space box: the mesh's box carried through the object's position, rotation and scale.
    // Without a mesh, a box of size zero at the object's position.
    Bounds bounds() const;
    // The mesh drawn (and boxed): the object's mesh filter's, for this class.
    virtual const Mesh* DrawnMesh() const;

private:
    void MakeOwn(size_t slot);
    // Slot i holds the renderer's own material: a bit of `own_` for the first 64 slots (marking
    // one never allocates), `ownMore_` past them (missing entries: shared).
    bool IsOwn(size_t slot) const;
    void SetOwn(size_t slot, bool own);
    void ClearOwn();

    std::vector<Ref<Material>> slots_;
    uint64_t own_ = 0;
    std::vector<bool> ownMore_;
    std::vector<std::unique_ptr<Material>> copies_;  // the copies this renderer made, for its life
};

// The renderer of static meshes (the object's mesh filter).
class MeshRenderer : public Renderer {
    SALON_TYPE(MeshRenderer)
};

// A renderer of deformed meshes: it names its mesh itself; without one it falls back to the
// object's mesh filter. Drawing does not deform yet; the box is the mesh's.
class SkinnedMeshRenderer : public Renderer {
    SALON_TYPE(SkinnedMeshRenderer)
public:
    Ref<Mesh> sharedMesh;
    const Mesh* DrawnMesh() const override;
};
