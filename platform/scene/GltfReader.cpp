// Model::ReadGltf: glTF 2.0 through tinygltf (Debian's libtinygltf), its files read confined to the
// resource folder and its pictures decoded by the engine's PNG codec instead of tinygltf's own loader.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/base/ConfinedFile.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Model.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/Texture2D.h"

namespace {
// Column-major 4 × 4, as glTF writes its node matrices.
using Mat4 = std::array<double, 16>;
constexpr Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Deeper node trees than this are taken for a loop or a damaged file.
constexpr int kDeepestNode = 64;

// Gives a × b, so a point goes through `b` first and then `a`; swapping the arguments changes the
// result. Element (row, c) sits at c * 4 + row, and is row `row` of `a` times column `c` of `b`.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(c * 4 + k)];
            r[static_cast<size_t>(c * 4 + row)] = s;
        }
    return r;
}

// The node's own transform relative to its parent. A full 16-number matrix takes precedence;
// otherwise the transform is composed from translation, rotation and scale, and a part that is
// absent or of the wrong length counts as identity.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (size_t i = 0; i < 16; ++i) m[i] = n.matrix[i];
        return m;
    }
    Mat4 t = kIdentity, r = kIdentity, s = kIdentity;
    // Column-major order puts the translation in the fourth column, elements 12 to 14, and the
    // scale on the diagonal at 0, 5 and 10.
    if (n.translation.size() == 3) t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
    if (n.scale.size() == 3) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
    // The quaternion comes as x, y, z, w, and the formula expects unit length. Each line of the
    // initialiser is a column, not a row: a quarter turn about z (z = w = 0.7071) gives the first
    // column 0, 1, 0, so the x axis turns onto y.
    if (n.rotation.size() == 4) {
        double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
        r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
             2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
             2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
             0, 0, 0, 1};
    }
    // Scale acts first, then rotation, then translation. With scale 2, no rotation and a
    // translation of 5 along x, the point x = 1 lands at 1 * 2 + 5 = 7; the reverse order would
    // give 12.
    return Multiply(t, Multiply(r, s));
}

// Reads `accessor` as `width` floats an element (normalised integers scaled to 0..1); false with
// `why` when it is not of that shape or runs past its buffer.
bool ReadFloats(const tinygltf::Model& m, int index, int width, std::vector<float>& out, std::string& why) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
        why = "an attribute names accessor " + std::to_string(index) + ", which does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (components != width) {
        why = "accessor " + std::to_string(index) + " has " + std::to_string(components) + " components, not " +
              std::to_string(width);
        return false;
    }
    if (a.sparse.isSparse || a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        why = "accessor " + std::to_string(index) + " has no plain buffer view (sparse accessors are not read)";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) {
        why = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Only unsigned bytes and shorts flagged as normalised are converted; signed or unflagged
    // integers fall into the error below.
    bool isNormalized = a.normalized && (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                         a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    if (!isFloat && !isNormalized) {
        why = "accessor " + std::to_string(index) + " holds neither floats nor normalised unsigned integers";
        return false;
    }
    size_t elementBytes = static_cast<size_t>(size) * static_cast<size_t>(width);
    // A stride of 0 means the elements are tightly packed. Three floats then step by 12 bytes,
    // while interleaved data names a larger step.
    size_t stride = v.byteStride ? v.byteStride : elementBytes;
    size_t start = v.byteOffset + a.byteOffset;
    // An empty accessor succeeds with an empty result. It must leave here because a.count - 1
    // below is unsigned and would wrap round at zero.
    if (a.count == 0) return out.clear(), true;
    // The last element must end inside both the view and the buffer.
    size_t last = start + (a.count - 1) * stride + elementBytes;
    // The last element needs only its own bytes, not a full stride. Three elements of 12 bytes
    // with stride 16 and start 8 end at 8 + 2 * 16 + 12 = 52, so 52 bytes are enough. A stride
    // shorter than an element would make neighbours overlap and is refused.
    if (stride < elementBytes || a.count > data.size() || last > data.size() || last > v.byteOffset + v.byteLength) {
        why = "accessor " + std::to_string(index) + " runs past the end of its buffer";
        return false;
    }
    out.resize(a.count * static_cast<size_t>(width));
    for (size_t e = 0; e < a.count; ++e) {
        const unsigned char* p = data.data() + start + e * stride;
        for (int c = 0; c < width; ++c) {
            float f;
            if (isFloat) {
                // Copied bytewise because the position in the buffer need not be aligned for a
                // float; the 16-bit case below does the same.
                std::memcpy(&f, p + c * 4, 4);
            } else if (size == 1) {
                // The largest stored value maps to exactly 1: 255 gives 1 and 51 gives 0.2. Shorts
                // are divided by 65535 for the same reason.
                f = static_cast<float>(p[c]) / 255.f;
            } else {
                uint16_t u;
                std::memcpy(&u, p + c * 2, 2);
                f = static_cast<float>(u) / 65535.f;
            }
            out[e * static_cast<size_t>(width) + static_cast<size_t>(c)] = f;
        }
    }
    return true;
}

// Fills `out` with vertex numbers that are each below `vertexCount`, so that ReadPrimitive can add
// its base and store them without a further check. On failure `why` is set and `out` may be partly
// filled.
bool ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<int>& out, std::string& why) {
    if (index < 0) {  // not indexed: the vertices in order
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<int>(i);
        return true;
    }
    if (static_cast<size_t>(index) >= m.accessors.size()) {
        why = "the indices name accessor " + std::to_string(index) + ", which does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.type != TINYGLTF_TYPE_SCALAR || a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        why = "the index accessor " + std::to_string(index) + " is not a plain list of whole numbers";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) {
        why = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    size_t size;
    // Three unsigned widths are accepted; the size chosen here drives both the default stride and
    // the way each value is read below.
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
        default: why = "the index accessor " + std::to_string(index) + " is not of unsigned integers"; return false;
    }
    size_t stride = v.byteStride ? v.byteStride : size;
    size_t start = v.byteOffset + a.byteOffset;
    out.resize(a.count);
    if (a.count == 0) return true;
    size_t last = start + (a.count - 1) * stride + size;
    if (stride < size || a.count > data.size() || last > data.size() || last > v.byteOffset + v.byteLength) {
        why = "the index accessor " + std::to_string(index) + " runs past the end of its buffer";
        return false;
    }
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        // Narrower indices are widened to 32 bits, so one range check serves the three widths.
        uint32_t value = 0;
        if (size == 1) value = p[0];
        else if (size == 2) { uint16_t u; std::memcpy(&u, p, 2); value = u; }
        else std::memcpy(&value, p, 4);
        // Vertex numbers start at 0: with 4 vertices, index 3 passes and index 4 is refused.
        // Without this test a triangle could point outside the mesh's vertex list.
        if (value >= vertexCount) {
            why = "index " + std::to_string(value) + " is past the " + std::to_string(vertexCount) + " vertices";
            return false;
        }
        out[i] = static_cast<int>(value);
    }
    return true;
}

// One triangle primitive into the engine's coordinates, transformed by `world`.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const Mat4& world, Mesh& mesh,
                   std::string& why) {
    // Gives -1 for an attribute the primitive lacks. The optional ones are tested for that before
    // ReadFloats, which treats a negative number as an error rather than as absence.
    auto attr = [&prim](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nrm, uv;
    if (attr("POSITION") < 0) {
        why = "a primitive has no POSITION";
        return false;
    }
    // All reading and checking that can fail comes before the first write to `mesh`, so a refused
    // primitive leaves the mesh as it was.
    if (!ReadFloats(m, attr("POSITION"), 3, pos, why)) return false;
    size_t n = pos.size() / 3;
    if (attr("NORMAL") >= 0 && !ReadFloats(m, attr("NORMAL"), 3, nrm, why)) return false;
    if (attr("TEXCOORD_0") >= 0 && !ReadFloats(m, attr("TEXCOORD_0"), 2, uv, why)) return false;
    // Normals or texture coordinates that do not match the positions one for one are dropped
    // instead of failing the model. The mesh then has a full list or none, and ReadGltf computes
    // normals for a mesh without them.
    if (nrm.size() != pos.size()) nrm.clear();
    if (uv.size() != n * 2) uv.clear();
    std::vector<int> idx;
    if (!ReadIndices(m, prim.indices, n, idx, why)) return false;
    // This also covers primitives without indices, where the count is that of the vertices: 6 make
    // two triangles, 4 are refused.
    if (idx.size() % 3 != 0) {
        why = "a primitive's " + std::to_string(idx.size()) + " indices are not whole triangles";
        return false;
    }
    // The normals' matrix: the inverse transpose of the upper 3 × 3 (its cofactors; scale is
    // undone by normalising).
    const Mat4& w = world;
    // Reads the column-major array by row and column; at(0, 3) is element 12, the x translation.
    auto at = [&w](int row, int col) { return w[static_cast<size_t>(col * 4 + row)]; };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns cyclically builds the cofactor's sign into the
            // order of the products, so no alternating sign is needed. For a scale of 2 along x
            // the diagonal becomes 1, 2, 2: the normal (1, 1, 0) turns to (1, 2, 0), leaning away
            // from the stretched axis as the surface does.
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    // Expansion along the first row, reusing its cofactors. Only the sign matters here: negative
    // means that the node transform mirrors.
    double det = at(0, 0) * cof[0][0] + at(0, 1) * cof[0][1] + at(0, 2) * cof[0][2];
    // Indices count from the vertices already in the mesh; AddNode passes a new mesh, so this is 0
    // there.
    const int base = static_cast<int>(mesh.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        double x = pos[i * 3], y = pos[i * 3 + 1], z = pos[i * 3 + 2];
        double px = at(0, 0) * x + at(0, 1) * y + at(0, 2) * z + at(0, 3);
        double py = at(1, 0) * x + at(1, 1) * y + at(1, 2) * z + at(1, 3);
        double pz = at(2, 0) * x + at(2, 1) * y + at(2, 2) * z + at(2, 3);
        // The z axis is negated after the node transform, so the whole node tree is evaluated in
        // glTF's own axes and only the result changes handedness. The normals below follow the
        // same order.
        mesh.vertices.push_back({static_cast<float>(px), static_cast<float>(py), static_cast<float>(-pz)});
        if (!nrm.empty()) {
            double nx = nrm[i * 3], ny = nrm[i * 3 + 1], nz = nrm[i * 3 + 2];
            double qx = cof[0][0] * nx + cof[0][1] * ny + cof[0][2] * nz;
            double qy = cof[1][0] * nx + cof[1][1] * ny + cof[1][2] * nz;
            double qz = cof[2][0] * nx + cof[2][1] * ny + cof[2][2] * nz;
            // The cofactors equal the inverse transpose times the determinant, so a negative
            // determinant turns the normals round. Mirroring x gives the diagonal 1, -1, -1, which
            // sends (0, 1, 0) to (0, -1, 0); this restores it.
            if (det < 0) qx = -qx, qy = -qy, qz = -qz;
            double len = std::sqrt(qx * qx + qy * qy + qz * qz);
            // A normal of zero length stays zero, since dividing by its length would produce NaN.
            if (len > 0) qx /= len, qy /= len, qz /= len;
            mesh.normals.push_back({static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(-qz)});
        }
        // glTF measures v from the top of the picture, and the flip makes it run from the bottom:
        // 0.25 becomes 0.75.
        if (!uv.empty()) mesh.uvs.push_back({uv[i * 2], 1.f - uv[i * 2 + 1]});
    }
    // Negating z mirrors the model: the triangles are rewound so that they keep facing out (a
    // mirroring node transform flips them once more).
    bool flip = det >= 0;
    // With a determinant of zero or more, triangle 0, 1, 2 is stored as 0, 2, 1. With a mirroring
    // transform the order stays 0, 1, 2, because that mirror and the negated z cancel out.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        mesh.indices.push_back(base + idx[t]);
        mesh.indices.push_back(base + idx[flip ? t + 2 : t + 1]);
        mesh.indices.push_back(base + idx[flip ? t + 1 : t + 2]);
    }
    return true;
}

// Handed through tinygltf as the untyped user pointer. It borrows both lists from ReadGltf and
// owns neither, so they must outlive the load call.
struct PictureContext {
    std::vector<std::unique_ptr<Texture2D>>* textures;
    std::vector<std::string>* warnings;
};

// tinygltf's picture loader, replaced: PNG through the engine's codec; any other picture is
// reported and left out (its material draws without it).
bool DecodePicture(tinygltf::Image* image, const int index, std::string* err, std::string* warn, int, int,
                   const unsigned char* bytes, int size, void* user) {
    auto* ctx = static_cast<PictureContext*>(user);
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto& slot = (*ctx->textures)[static_cast<size_t>(index)];
    std::string name = "picture " + std::to_string(index) + (image->uri.empty() || image->uri.rfind("data:", 0) == 0
                                                                  ? std::string()
                                                                  : " (" + image->uri + ")");
    // The content decides, not the declared type, which only goes into the warning. The length is
    // tested first so that the comparison does not read past a shorter picture.
    if (size < 8 || std::memcmp(bytes, kPngSignature, 8) != 0) {
        std::string type = image->mimeType.empty() ? "not a PNG" : image->mimeType + ", not a PNG";
        ctx->warnings->push_back(name + " is " + type + ": only PNG pictures are read; its material is drawn without it");
        // Returning true although nothing was decoded lets the load go on; false would make
        // tinygltf reject the model. The empty slot later becomes a null texture.
        return true;
    }
    auto tex = std::make_unique<Texture2D>();
    std::string error;
    if (!PngCodec::Decode(bytes, static_cast<size_t>(size), *tex, error)) {
        ctx->warnings->push_back(name + ": " + error + "; its material is drawn without it");
        return true;
    }
    // tinygltf is told only the picture's shape; the pixels stay in `tex`, which moves into the
    // slot.
    image->width = tex->width;
    image->height = tex->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    tex->name = image->name.empty() ? "texture" + std::to_string(index) : image->name;
    slot = std::move(tex);
    (void)err;
    (void)warn;
    return true;
}

struct FileContext {
    std::string folder;  // the resource folder: every file a model names must lie inside it
    std::string dir;     // the model's own folder, relative to `folder`
};

bool FileExists(const std::string&, void*) { return true; }  // the read itself says
std::string ExpandFilePath(const std::string& path, void*) { return path; }
// tinygltf calls this for the external files a model names. Messages are appended with a line
// break, which ReadGltf later trims or turns into a space.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* ctx = static_cast<FileContext*>(user);
    // tinygltf joins the base folder and the URI; the base folder is the model's, below the root.
    std::string why;
    if (!ReadConfinedFile(ctx->folder, path, *out, why)) {
        if (err) *err += "cannot read " + path + ": " + why + "\n";
        return false;
    }
    return true;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

// Descends depth first, carrying the product of the transforms above. Each triangle primitive
// becomes a mesh with its node's transform already applied to the vertices, so a mesh used by two
// nodes is read twice and yields separate copies. A filled `why` doubles as the stop signal for
// the whole recursion.
void AddNode(const tinygltf::Model& m, int index, const Mat4& parent, int depth, Model& out, std::string& why) {
    if (!why.empty()) return;
    // Roots start at depth 0, so depth 64 is still accepted and 65 is refused. This is what ends a
    // node tree that contains itself.
    if (index < 0 || static_cast<size_t>(index) >= m.nodes.size() || depth > kDeepestNode) {
        why = depth > kDeepestNode ? "the node tree is deeper than " + std::to_string(kDeepestNode) + " (a loop?)"
                                   : "a node names node " + std::to_string(index) + ", which does not exist";
        return;
    }
    const tinygltf::Node& node = m.nodes[static_cast<size_t>(index)];
    // The parent goes on the left, so a point passes through the node's own transform before its
    // parent's.
    Mat4 world = Multiply(parent, NodeMatrix(node));
    if (node.mesh >= 0) {
        if (static_cast<size_t>(node.mesh) >= m.meshes.size()) {
            why = "a node names mesh " + std::to_string(node.mesh) + ", which does not exist";
            return;
        }
        for (const tinygltf::Primitive& prim : m.meshes[static_cast<size_t>(node.mesh)].primitives) {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;  // points and lines: not drawn
            auto mesh = std::make_unique<Mesh>();
            if (!ReadPrimitive(m, prim, world, *mesh, why)) return;
            mesh->name = "mesh" + std::to_string(out.meshes.size());
            out.meshes.push_back(std::move(mesh));
            // meshMaterial runs parallel to meshes, so an entry is added even without a usable
            // material, as -1. The test relies on the materials having been built before the nodes
            // are visited.
            bool known = prim.material >= 0 && static_cast<size_t>(prim.material) < out.materials.size();
            out.meshMaterial.push_back(known ? prim.material : -1);
        }
    }
    for (int child : node.children) AddNode(m, child, world, depth + 1, out, why);
}
}  // namespace

// The stages build on one another: parsing decodes the pictures, textures resolve to them,
// materials take the textures, and the nodes then refer to materials by number. Failure returns
// null with `why` set; warnings gathered up to that point remain in the caller's list.
std::unique_ptr<Model> Model::ReadGltf(const std::vector<uint8_t>& bytes, const std::string& folder,
                                       const std::string& file, std::string& why, std::vector<std::string>& warnings) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    auto out = std::make_unique<Model>();
    // The picture count is known only once the file is parsed; tinygltf calls the loader with
    // each picture's index, so the slots are made generously and trimmed after.
    PictureContext pictures{&out->textures, &warnings};
    out->textures.resize(4096);
    loader.SetImageLoader(&DecodePicture, &pictures);
    FileContext files{folder, ""};
    size_t slash = file.rfind('/');
    // The folder that tinygltf puts before relative URIs: "models/car/car.gltf" gives
    // "models/car", and a file without a slash gives an empty string.
    std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
    tinygltf::FsCallbacks fs{&FileExists, &ExpandFilePath, &ReadWholeFile, &RefuseWrite, &files};
    loader.SetFsCallbacks(fs);
    std::string err, warn;
    // The first four bytes tell the binary container from the JSON text, whatever the file is
    // called.
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), dir)
                     : loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<unsigned>(bytes.size()), dir);
    // Passed on before the result is looked at, so the warnings of a failed load are kept too.
    if (!warn.empty()) warnings.push_back(warn);
    if (!ok) {
        while (!err.empty() && err.back() == '\n') err.pop_back();
        why = err.empty() ? "it is not a glTF 2.0 file" : err;
        std::replace(why.begin(), why.end(), '\n', ' ');
        return nullptr;
    }
    if (m.images.size() > 4096) {
        why = "it has more than 4096 pictures";
        return nullptr;
    }
    out->textures.resize(m.images.size());
    // Textures name pictures (through a sampler, whose filtering the engine picks itself).
    std::vector<Texture2D*> byTexture;
    // One entry for each texture, null where its picture is absent or was not decoded, so texture
    // numbers remain valid positions. The pointers are borrowed; out->textures keeps the
    // ownership.
    for (const tinygltf::Texture& t : m.textures)
        byTexture.push_back(t.source >= 0 && static_cast<size_t>(t.source) < out->textures.size()
                                ? out->textures[static_cast<size_t>(t.source)].get()
                                : nullptr);
    for (const tinygltf::Material& gm : m.materials) {
        auto mat = std::make_unique<Material>();
        mat->name = gm.name.empty() ? "material" + std::to_string(out->materials.size()) : gm.name;
        const std::vector<double>& f = gm.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            mat->SetColor(Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                static_cast<float>(f[3])});
        // A negative number means no texture. In that case, or when the entry is null, the
        // material keeps just its colour.
        int t = gm.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0 && static_cast<size_t>(t) < byTexture.size() && byTexture[static_cast<size_t>(t)])
            mat->SetMainTexture(byTexture[static_cast<size_t>(t)]);
        if (gm.alphaMode == "BLEND") mat->renderQueue = 3000;
        out->materials.push_back(std::move(mat));
    }
    const Mat4 root = kIdentity;
    // A missing or invalid default scene falls back to the first one.
    int scene = m.defaultScene >= 0 && static_cast<size_t>(m.defaultScene) < m.scenes.size() ? m.defaultScene : 0;
    if (!m.scenes.empty()) {
        for (int node : m.scenes[static_cast<size_t>(scene)].nodes) AddNode(m, node, root, 0, *out, why);
    } else {
        for (size_t i = 0; i < m.nodes.size(); ++i) AddNode(m, static_cast<int>(i), root, 0, *out, why);
    }
    if (!why.empty()) return nullptr;
    if (out->meshes.empty()) {
        why = "it holds no triangles";
        return nullptr;
    }
    // The model is itself a mesh, holding all its parts merged, while out->meshes keeps them apart
    // for drawing by material.
    Mesh& whole = *out;
    // The merged mesh takes normals or texture coordinates only when every part has them;
    // otherwise the list would be shorter than the vertices and no longer line up. This is judged
    // before missing normals are computed below.
    bool allNormals = true, allUvs = true;
    for (const auto& mesh : out->meshes) {
        allNormals = allNormals && mesh->normals.size() == mesh->vertices.size();
        allUvs = allUvs && mesh->uvs.size() == mesh->vertices.size();
    }
    for (const auto& mesh : out->meshes) {
        // Each part's indices move up by the vertices merged so far: after a first part of 24
        // vertices, index 0 of the second becomes 24.
        int base = static_cast<int>(whole.vertices.size());
        whole.vertices.insert(whole.vertices.end(), mesh->vertices.begin(), mesh->vertices.end());
        if (allNormals) whole.normals.insert(whole.normals.end(), mesh->normals.begin(), mesh->normals.end());
        if (allUvs) whole.uvs.insert(whole.uvs.end(), mesh->uvs.begin(), mesh->uvs.end());
        for (int i : mesh->indices) whole.indices.push_back(base + i);
    }
    for (auto& mesh : out->meshes) {
        mesh->RecalculateBounds();
        if (mesh->normals.size() != mesh->vertices.size()) mesh->RecalculateNormals();
    }
    whole.RecalculateBounds();
    // If any part came without normals, none were merged, so the whole mesh computes its own from
    // the combined triangles.
    if (!allNormals) whole.RecalculateNormals();
    return out;
}
