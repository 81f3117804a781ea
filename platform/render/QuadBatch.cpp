/*
 * Gathers vertices on the CPU and draws them as runs of equal state. Use chooses the texture and
 * blending; Quad, Triangle and Line have Start continue or open a run and then Push their
 * vertices; Draw uploads the whole list and makes one call per run. Draw keeps what was gathered,
 * so Clear has to come before the next batch. Depth testing, culling and GL_BLEND itself are the
 * caller's to set, as Draw only picks the blend function.
 */
#include "platform/render/QuadBatch.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/Gl.h"

QuadBatch::QuadBatch() {
    // Room for 512 quads of six vertices before the list has to grow.
    vertices_.reserve(6 * 512);
    commands_.reserve(64);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The attribute pointers below record the buffer bound at this moment, so it must be bound
    // before them.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, mode)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::Clear() {
    // The vectors keep their memory for the next batch, and the texture and blending last chosen
    // stay in force.
    vertices_.clear();
    commands_.clear();
}

bool QuadBatch::Extent(Vector3& lo, Vector3& hi) const {
    if (vertices_.empty()) return false;
    lo = hi = {vertices_[0].x, vertices_[0].y, vertices_[0].z};
    for (const QuadVertex& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return true;
}

void QuadBatch::Use(unsigned texture, Blend blend) {
    // Only noted here; a run opens when something is added, so a choice nothing follows costs no
    // draw call.
    texture_ = texture;
    blend_ = blend;
}

void QuadBatch::Start(bool lines, float mode) {
    int at = static_cast<int>(vertices_.size());
    const QuadProgram::Kind kind = QuadProgram::KindOf(mode);
    if (!commands_.empty()) {
        Command& last = commands_.back();
        // Only the latest run is compared, which keeps the drawing order: textures A, B, A make
        // three runs, not two.
        if (last.texture == texture_ && last.blend == blend_ && last.lines == lines && last.kind == kind) return;
    }
    commands_.push_back({texture_, blend_, lines, kind, at, 0});
}

namespace {
unsigned char Byte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<unsigned char>(v * 255.f + 0.5f);
}
}  // namespace

void QuadBatch::Push(Vector3 p, float u, float v, Color c, float mode) {
    vertices_.push_back({p.x, p.y, p.z, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a), mode});
    // Start must have run before, as the vertex is counted to the latest run and an empty list has
    // none.
    commands_.back().count++;
}

void QuadBatch::Quad(const Vector3 q[4], float u0, float v0, float u1, float v1, Color c, float mode) {
    Start(false, mode);
    // Two triangles, corners 0-1-2 and 0-2-3, with the shared corners repeated because there is no
    // index buffer.
    Push(q[0], u0, v0, c, mode);
    Push(q[1], u1, v0, c, mode);
    Push(q[2], u1, v1, c, mode);
    Push(q[0], u0, v0, c, mode);
    Push(q[2], u1, v1, c, mode);
    Push(q[3], u0, v1, c, mode);
}

void QuadBatch::Triangle(const Vector3 p[3], const Vector2 uv[3], Color c, float mode) {
    Start(false, mode);
    for (int i = 0; i < 3; ++i) Push(p[i], uv[i].x, uv[i].y, c, mode);
}

void QuadBatch::Line(Vector3 a, Vector3 b, Color c) {
    Start(true, 0);
    Push(a, 0, 0, c, 0);
    Push(b, 0, 0, c, 0);
}

int QuadBatch::Draw(const QuadProgram& program, const float mvp[16]) {
    if (vertices_.empty()) return 0;
    bool ready[QuadProgram::kCount] = {};  // the variant's uniforms are set
    int current = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The array-buffer binding is not part of the vertex array's state, so the upload needs it set
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(QuadVertex);
    // Doubling leaves room to grow: 10000 bytes needed makes 20000, which stays until a batch
    // exceeds it.
    if (bytes > capacity_) capacity_ = bytes * 2;
    // fresh storage each time, so the driver need not wait for the previous draw
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    int calls = 0;
    for (const Command& c : commands_) {
        if (c.count == 0) continue;
        if (c.kind != current) {
            glUseProgram(program.id[c.kind]);
            current = c.kind;
            // Uniforms belong to their program, so each variant needs the matrix and sampler once
            // per Draw, at its first run.
            if (!ready[c.kind]) {
                glUniformMatrix4fv(program.mvp[c.kind], 1, GL_FALSE, mvp);
                glUniform1i(program.tex[c.kind], 0);
                ready[c.kind] = true;
            }
        }
        glBindTexture(GL_TEXTURE_2D, c.texture);
        // Additive runs add to the colour but leave the target's alpha as it was (factors 0 and
        // 1).
        if (c.blend == Blend::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(c.lines ? GL_LINES : GL_TRIANGLES, c.first, c.count);
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}
