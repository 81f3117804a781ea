// A mesh: vertex positions, normals and texture coordinates, triangle indices and the bounding box
// of the positions (mesh coordinates). Triangles are wound so that Cross(b - a, c - a) points out
// of the surface (clockwise seen from the front, the engine's left-handed convention).
//
// Built-in primitives, by the names content uses ({"asset": "Cube"}): "Cube" (1 × 1 × 1), "Sphere"
// (diameter 1), "Quad" (1 × 1 in the x-y plane, facing -z), "Cylinder" and "Capsule" (height 2,
// diameter 1, along y). All are centred on the origin.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class Mesh : public Object {
    SALON_TYPE(Mesh)
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;  // three per triangle
    // Bumped by whoever edits the arrays in place, so the renderer knows to upload again (a change
    // of the arrays' sizes is noticed without it).
    uint32_t version = 0;

    // Box of `vertices`; kept up to date by RecalculateBounds (the resource store calls it after
    // loading a mesh asset).
    Bounds bounds;
    void RecalculateBounds();
    // Flat-shaded normals from the triangles, averaged where triangles share a vertex.
    void RecalculateNormals();
    size_t TriangleCount() const { return indices.size() / 3; }

    // The built-in primitive of that name, made once and kept for the run; null for other names.
    static Mesh* Builtin(std::string_view primitiveName);
    static bool IsBuiltinName(std::string_view primitiveName);
};
