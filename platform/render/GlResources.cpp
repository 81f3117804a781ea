/*
 * Mirrors scene textures, meshes and render textures in GL objects, made on first request and kept
 * in maps keyed by the source's address. Each entry also holds a reference to its source, so a
 * lookup can tell a new object at a reused address from the old one, and Sweep can delete what
 * belonged to dead sources. Textures and meshes are uploaded again when their version changes,
 * while render textures are only resized. The GL names are owned here, so the context must be
 * current for every lookup, for Sweep and for the destructor.
 */
#include "platform/render/GlResources.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlPrograms.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"

GlResources::GlResources() {
    textures_.reserve(64);
    meshes_.reserve(64);
}

GlResources::~GlResources() {
    for (auto& [_, e] : textures_) glDeleteTextures(1, &e.id);
    // A mesh refused at its first upload still has zero names, which GL's delete calls ignore.
    for (auto& [_, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ebo);
    }
    for (auto& [_, e] : targets_) Release(e.gpu);
    if (white_) glDeleteTextures(1, &white_);
}

// Leaves the new texture bound, which White relies on for its upload. The linear minifying filter
// matters: GL's default one expects mipmaps, and without them the texture would count as
// incomplete.
unsigned GlResources::NewTexture() {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

// White leaves a colour unchanged when the shaders multiply by it, so a draw without a usable
// picture shows its plain colour.
unsigned GlResources::White() {
    if (!white_) {
        white_ = NewTexture();
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    return white_;
}

unsigned GlResources::Texture(const Texture2D* t) {
    // A pixel array that is too short would make GL read past its end: 64 × 64 needs 16384 bytes.
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return White();
    TextureEntry& e = textures_[t];
    // the same address with a dead reference is a new texture where an old one was
    if (e.id && e.ref.Get() == t && e.version == t->version) return e.id;
    Upload(e, *t);
    return e.id;
}

void GlResources::Upload(TextureEntry& e, const Texture2D& t) {
    if (!e.id) e.id = NewTexture();
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // rows bottom to top, as GL counts them
    if (e.width == t.width && e.height == t.height)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    e.ref = const_cast<Texture2D*>(&t);
    e.version = t.version;
    e.width = t.width;
    e.height = t.height;
}

// The element counts are compared as well as the version, so growing or shrinking an array is
// noticed by itself; an edit that keeps both counts needs a new version to be seen.
const GpuMesh* GlResources::Mesh(const ::Mesh* m) {
    if (!m || m->indices.empty() || m->vertices.empty()) return nullptr;
    MeshEntry& e = meshes_[m];
    if (!e.gpu.vao || e.ref.Get() != m || e.vertexCount != m->vertices.size() || e.indexCount != m->indices.size() ||
        e.version != m->version)
        Upload(e, *m);
    return e.gpu.indexCount > 0 ? &e.gpu : nullptr;
}

void GlResources::Upload(MeshEntry& e, const ::Mesh& m) {
    e.ref = const_cast<::Mesh*>(&m);
    e.vertexCount = m.vertices.size();
    e.indexCount = m.indices.size();
    e.version = m.version;
    // Stays 0 until the upload is complete, so a mesh refused below comes back from Mesh as null,
    // even if an earlier upload of it succeeded.
    e.gpu.indexCount = 0;
    const size_t n = m.vertices.size();
    for (int i : m.indices)
        if (i < 0 || static_cast<size_t>(i) >= n) {
            Log::Error("renderer: mesh " + m.name + " has a triangle index " + std::to_string(i) + " beyond its " +
                       std::to_string(n) + " vertices; it is not drawn");
            return;
        }
    // Eight floats a vertex: position, normal, uv. The buffer is a member, so its memory serves
    // one upload after another.
    scratch_.resize(n * 8);
    // The bounds start at a real vertex, since starting at the origin would stretch the box of a
    // mesh that lies away from it.
    e.gpu.lo = e.gpu.hi = n ? m.vertices[0] : Vector3{};
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * 8];
        Vector3 p = m.vertices[i];
        e.gpu.lo = {std::min(e.gpu.lo.x, p.x), std::min(e.gpu.lo.y, p.y), std::min(e.gpu.lo.z, p.z)};
        e.gpu.hi = {std::max(e.gpu.hi.x, p.x), std::max(e.gpu.hi.y, p.y), std::max(e.gpu.hi.z, p.z)};
        // Arrays shorter than the vertices are filled with defaults; the lit shaders give a zero
        // normal full diffuse light instead of a direction.
        Vector3 nr = i < m.normals.size() ? m.normals[i] : Vector3{};
        Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nr.x, v[4] = nr.y, v[5] = nr.z, v[6] = uv.x, v[7] = uv.y;
    }
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ebo);
    }
    // Bound before the buffers, because the vertex array records the element buffer and the
    // attribute layout set below.
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(int)), m.indices.data(),
                 GL_STATIC_DRAW);
    // 32 bytes a vertex, with the normal at byte 12 and the uv at 24; locations 0 to 2 match the
    // mesh vertex shader.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later element buffer binding does not replace the one recorded in this
    // vertex array.
    glBindVertexArray(0);
    e.gpu.indexCount = static_cast<int>(m.indices.size());
}

// Makes the target on first use and gives it new storage when the size changes. `withDepth` counts
// only at creation, and `windowOrder` only when storage is allocated; asking again with the same
// size changes neither.
void GlResources::Resize(GpuTarget& t, int width, int height, bool withDepth, bool windowOrder) {
    // Clamped before the comparison, so a 0 × 0 request matches the stored 1 × 1 and is not
    // rebuilt each time; an attachment of zero size would make the framebuffer incomplete.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (t.fbo && t.width == width && t.height == height) return;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        if (withDepth) glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.color);
#ifndef SALON_GL_ES_ONLY
    // Mesa picks the byte order of an unsized format from the pixels given with it (a sized GL_RGBA8
    // is always red first)
    if (windowOrder && !GlContextIsEs())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else
#endif
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stays bound on return, whereas the early return above leaves the binding alone, so a caller
    // cannot count on either framebuffer being current.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (t.depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("renderer: a " + std::to_string(width) + "x" + std::to_string(height) +
                   " framebuffer is incomplete; what is drawn into it is lost");
    // Recorded even for an incomplete framebuffer, so the error is logged once per size rather
    // than at each request.
    t.width = width;
    t.height = height;
}

// Clearing the names lets Resize build the target afresh and makes a second Release do nothing.
void GlResources::Release(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

const GpuTarget* GlResources::Target(const RenderTexture* rt) {
    if (!rt) return nullptr;
    TargetEntry& e = targets_[rt];
    if (e.ref.Get() != rt) e.ref = const_cast<RenderTexture*>(rt);
    // Checked at each lookup, so a changed size takes effect at the next request; the new storage
    // starts with undefined contents.
    Resize(e.gpu, rt->width, rt->height, true);
    return &e.gpu;
}

unsigned GlResources::TargetTexture(const RenderTexture* rt) {
    const GpuTarget* t = Target(rt);
    return t ? t->color : White();
}

// Drops the entries whose source is gone. An entry taken over by a new object at the same address
// has had its reference renewed by the lookup, so it stays.
void GlResources::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.ref.Get()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        // erase returns the following entry, so the loop advances by itself only past those it
        // keeps.
        it = textures_.erase(it);
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.ref.Get()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.gpu.vao);
        glDeleteBuffers(1, &it->second.gpu.vbo);
        glDeleteBuffers(1, &it->second.gpu.ebo);
        it = meshes_.erase(it);
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.ref.Get()) {
            ++it;
            continue;
        }
        Release(it->second.gpu);
        it = targets_.erase(it);
    }
}
