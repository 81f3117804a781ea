/*
 * Computes bounds and normals for meshes and builds the primitive shapes. Cube and quad are
 * written out corner by corner, while sphere, cylinder and capsule are profiles that Lathe turns
 * about the y axis. They all add their faces through AddTriangle, which reads the vertex normals
 * to choose the winding, so positions and normals must be in place before the first triangle.
 * Builtin picks the maker, finishes the mesh and keeps it in a map shared by all threads under a
 * mutex.
 */
#include "platform/scene/Mesh.h"

#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/object/Reflect.h"

SALON_REGISTER(Mesh, void) {
    t.Field("vertices", &Mesh::vertices);
    t.Field("normals", &Mesh::normals);
    t.Field("uvs", &Mesh::uvs);
    t.Field("indices", &Mesh::indices);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the box: x values 2
    // and 6 give centre 4 and extent 2.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    // Written as i + 2 < size because size() - 2 would wrap round on an empty list; one or two
    // leftover indices are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        int n = static_cast<int>(vertices.size());
        // A triangle with an index outside the vertex array is skipped whole, as loaded indices
        // may not match the vertices.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Left unnormalised on purpose: the cross product's length is twice the triangle's area,
        // so larger triangles weigh more in a shared vertex's normal.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& v : normals) v = v.Normalized();
}

namespace {
// Adds a triangle wound outwards (towards the mean of its vertex normals); drops degenerate ones,
// such as the slivers a lathe makes at the poles.
void AddTriangle(Mesh& m, int a, int b, int c) {
    Vector3 cross = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // The squared length is compared, so the limit is a cross product of length 1e-7.
    if (cross.SqrMagnitude() < 1e-14f) return;
    Vector3 out = m.normals[a] + m.normals[b] + m.normals[c];
    if (Vector3::Dot(cross, out) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::unique_ptr<Mesh> MakeCube() {
    auto m = std::make_unique<Mesh>();
    // (normal, u, v) with Cross(u, v) = normal, so corners 0-1-2-3 run outwards.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Each face gets its own four vertices, 24 in all, so that corners aren't shared and each side
    // keeps its flat normal.
    for (const auto& f : faces) {
        Vector3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
        int base = static_cast<int>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
        m->normals.insert(m->normals.end(), 4, f[0]);
        m->uvs.insert(m->uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        AddTriangle(*m, base, base + 1, base + 2);
        AddTriangle(*m, base, base + 2, base + 3);
    }
    return m;
}

std::unique_ptr<Mesh> MakeQuad() {
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    m->normals.assign(4, Vector3{0, 0, -1});
    m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Both triangles already give a cross product along -z, matching the normals, so AddTriangle
    // leaves their order alone.
    AddTriangle(*m, 0, 3, 1);
    AddTriangle(*m, 3, 0, 2);
    return m;
}

// A profile point of a surface of revolution about y: radius, height and the normal in the
// (radial, y) plane.
struct ProfilePoint {
    float r, y, nr, ny;
};

std::unique_ptr<Mesh> Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    auto m = std::make_unique<Mesh>();
    // The profile runs from top to bottom and must hold at least one point; segments must be above
    // zero.
    float yTop = profile.front().y, yBottom = profile.back().y;
    for (const ProfilePoint& p : profile) {
        // Runs to segments inclusive: the last column repeats the first one's position but has u =
        // 1 instead of 0, so the texture doesn't run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(phi), s = std::sin(phi);
            m->vertices.push_back({p.r * c, p.y, p.r * s});
            m->normals.push_back(Vector3{p.nr * c, p.ny, p.nr * s}.Normalized());
            float v = yTop == yBottom ? 0.f : (p.y - yBottom) / (yTop - yBottom);
            m->uvs.push_back({static_cast<float>(j) / static_cast<float>(segments), v});
        }
    }
    int row = segments + 1;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int j = 0; j < segments; ++j) {
            // With 24 segments a row has 25 vertices, so k = 1, j = 2 gives a = 27, b = 28 and,
            // one row down, c = 52, d = 53.
            int a = static_cast<int>(k) * row + j, b = a + 1, c = a + row, d = c + 1;
            AddTriangle(*m, a, c, d);
            AddTriangle(*m, a, d, b);
        }
    }
    return m;
}

// Angles are measured from the upward y axis: 0 is the top pole, 90 the equator, 180 the bottom.
// Both ends are included, so steps + 1 points are added; at 45 degrees a radius of 0.5 gives r and
// y of about 0.354.
void AddArc(std::vector<ProfilePoint>& out, float centreY, float radius, float fromDeg, float toDeg, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        float s = std::sin(a), c = std::cos(a);
        out.push_back({radius * s, centreY + radius * c, s, c});
    }
}

std::unique_ptr<Mesh> MakeSphere() {
    std::vector<ProfilePoint> p;
    AddArc(p, 0, 0.5f, 0, 180, 16);
    return Lathe(p, 24);
}

std::unique_ptr<Mesh> MakeCylinder() {
    // The rim points appear twice, once with the cap's normal and once with the side's, which
    // keeps the edge sharp. The zero-height band between the twins is degenerate and AddTriangle
    // drops it.
    std::vector<ProfilePoint> p = {
        {0, 1, 0, 1}, {0.5f, 1, 0, 1}, {0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}, {0.5f, -1, 0, -1}, {0, -1, 0, -1},
    };
    return Lathe(p, 24);
}

std::unique_ptr<Mesh> MakeCapsule() {
    std::vector<ProfilePoint> p;
    // The two half circles are centred 1 apart; Lathe joins the last point of one to the first of
    // the other, which makes the straight side.
    AddArc(p, 0.5f, 0.5f, 0, 90, 8);
    AddArc(p, -0.5f, 0.5f, 90, 180, 8);
    return Lathe(p, 24);
}
}  // namespace

bool Mesh::IsBuiltinName(std::string_view n) {
    return n == "Cube" || n == "Sphere" || n == "Quad" || n == "Cylinder" || n == "Capsule";
}

Mesh* Mesh::Builtin(std::string_view primitiveName) {
    // never destroyed: references to the primitives stay valid to the very end of the run
    static auto* made = new std::unordered_map<std::string, std::unique_ptr<Mesh>>();
    // Shared by every world, read-only once made; worlds on two threads may ask at once.
    static auto* making = new std::mutex();
    if (!IsBuiltinName(primitiveName)) return nullptr;
    // Held while the mesh is built too, so two threads asking for the same name can't both make
    // it.
    std::lock_guard<std::mutex> lock(*making);
    std::string key(primitiveName);
    auto it = made->find(key);
    if (it != made->end()) return it->second.get();
    std::unique_ptr<Mesh> m;
    if (key == "Cube") m = MakeCube();
    else if (key == "Quad") m = MakeQuad();
    else if (key == "Sphere") m = MakeSphere();
    else if (key == "Cylinder") m = MakeCylinder();
    else m = MakeCapsule();
    m->name = key;
    m->RecalculateBounds();
    m->Life();  // made now, not by the first reference some world takes
    return made->emplace(key, std::move(m)).first->second.get();
}
