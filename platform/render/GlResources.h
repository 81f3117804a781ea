// The GPU copies of the world's data, made on first use and kept while their objects live:
// textures (uploaded again when their version changes), meshes (again when their array sizes
// change) and the framebuffers of render textures. Entries of destroyed objects are released by
// Sweep. Needs the current GL context; GL names are plain unsigned integers here.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

class Mesh;
class RenderTexture;
class Texture2D;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vector3 lo, hi;  // the box around the uploaded vertices, in the mesh's own units
};

struct GpuTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

class GlResources {
public:
    // A new texture object, bound, clamped at the edges and filtered linearly.
    static unsigned NewTexture();
    GlResources();
    ~GlResources();

    // A 1 × 1 white texture (untextured materials and images).
    unsigned White();
    unsigned Texture(const Texture2D* texture);
    // Null when the mesh has nothing to draw.
    const GpuMesh* Mesh(const ::Mesh* mesh);
    const GpuTarget* Target(const RenderTexture* texture);
    // The colour texture of a render texture, made as a target if it was never drawn into.
    unsigned TargetTexture(const RenderTexture* texture);
    // Makes or resizes a colour + depth framebuffer. `windowOrder`: the colour's bytes in the order
    // a window keeps them (blue, green, red, alpha) on desktop GL, so that a copy between this
    // frame and the window is a copy of memory, not a pass drawn over every pixel (GL ES keeps
    // red, green, blue, alpha either way).
    static void Resize(GpuTarget& target, int width, int height, bool withDepth, bool windowOrder = false);
    static void Release(GpuTarget& target);

    // Releases what belongs to destroyed objects.
    void Sweep();

private:
    struct TextureEntry {
        Ref<Texture2D> ref;
        unsigned id = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
    };
    struct MeshEntry {
        Ref<::Mesh> ref;
        GpuMesh gpu;
        size_t vertexCount = 0, indexCount = 0;
        uint32_t version = 0;
    };
    struct TargetEntry {
        Ref<RenderTexture> ref;
        GpuTarget gpu;
    };
    void Upload(TextureEntry& e, const Texture2D& t);
    void Upload(MeshEntry& e, const ::Mesh& m);

    unsigned white_ = 0;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
    std::unordered_map<const ::Mesh*, MeshEntry> meshes_;
    std::unordered_map<const RenderTexture*, TargetEntry> targets_;
    std::vector<float> scratch_;  // interleaved vertices of the mesh being uploaded
};
