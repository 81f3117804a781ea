// Coloured, textured triangles and lines gathered for one pass (the UI, a world-space canvas,
// particles, debug lines) and drawn with the quad program in as few calls as the textures allow.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/GlPrograms.h"

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();

    void Clear();
    bool empty() const { return vertices_.empty(); }

    enum class Blend { Alpha, Additive };
    // Later triangles use `texture` and `blend`; a change starts a new draw call.
    void Use(unsigned texture, Blend blend = Blend::Alpha);
    // Corners in order lower-left, lower-right, upper-right, upper-left; uv (u0, v0) at the
    // lower-left corner and (u1, v1) at the upper-right one.
    void Quad(const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color, float mode);
    void Triangle(const Vector3 p[3], const Vector2 uv[3], Color color, float mode);
    void Line(Vector3 a, Vector3 b, Color color);

    // The box around every vertex gathered (in the units given); false when there is none.
    bool Extent(Vector3& lo, Vector3& hi) const;

    // Draws everything gathered with `mvp`, each run with the program variant of its mode (left in
    // use); returns the draw calls made.
    int Draw(const QuadProgram& program, const float mvp[16]);

private:
    struct Command {
        unsigned texture;
        Blend blend;
        bool lines;
        QuadProgram::Kind kind;
        int first, count;
    };
    void Start(bool lines, float mode);
    void Push(Vector3 p, float u, float v, Color c, float mode);

    std::vector<QuadVertex> vertices_;
    std::vector<Command> commands_;
    unsigned texture_ = 0;
    Blend blend_ = Blend::Alpha;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;  // bytes of the GPU buffer
};
