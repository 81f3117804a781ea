// A model read from a glTF 2.0 file (.gltf with its buffers and pictures beside it, or .glb): its
// triangle primitives as meshes, with the node transforms applied, its materials (base colour and
// base colour picture) and its pictures. The resource store loads one for a .gltf or .glb file:
//
//   {"asset": "Meshes/Salon/Chair"}             the whole model, which is a mesh of every primitive
//   {"asset": "Models/Duck#mesh1"}              the second primitive alone
//   {"asset": "Models/Duck#material0"}          the first material (a Material loaded by the model's
//                                               own path is its first mesh's)
//   {"asset": "Models/Duck#texture0"}           the first picture
//
// Coordinates come over into the engine's: glTF's z towards the viewer becomes z away from it
// (z negated, triangles rewound), and texture coordinates' v runs up (1 - v).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"
#include "platform/scene/Mesh.h"

class Material;
class Texture2D;

// The model's own arrays (it is a Mesh) hold every primitive in one.
class Model : public Mesh {
    SALON_TYPE(Model)
public:
    Model();
    ~Model() override;

    std::vector<std::unique_ptr<Mesh>> meshes;  // one a triangle primitive, in node order
    std::vector<int> meshMaterial;              // the material of each mesh, -1 for none
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Texture2D>> textures;

    // "mesh<N>", "material<N>", "texture<N>"; null with `why` for anything else.
    Object* Part(std::string_view name, std::string& why) const;

    // Reads a glTF file's bytes (`file` is its path below `folder`, whose other files it may
    // name); null with `why` naming what was wrong. Pictures are read by the engine's PNG decoder;
    // a picture of another type is reported in `warnings` and its material drawn without it.
    static std::unique_ptr<Model> ReadGltf(const std::vector<uint8_t>& bytes, const std::string& folder,
                                           const std::string& file, std::string& why,
                                           std::vector<std::string>& warnings);
};
