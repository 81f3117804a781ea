// The renderer's two shader programs: lit or unlit meshes, and coloured quads (UI, text, particles,
// lines), with the locations of their uniforms.
#pragma once
#include <string>

struct MeshProgram {
    unsigned id = 0;
    int viewProj = -1, model = -1, normalMatrix = -1, color = -1, tex = -1, lit = -1, ambient = -1;
    int lightCount = -1, lightVector = -1, lightColor = -1;
    static constexpr int kMaxLights = 4;
};

// Vertex layout of the quad program: position (3 floats), uv (2 floats), colour (4 bytes),
// mode (1 float: 0 textured, 1 text distance field, 2 soft dot, 3 textured in shades of grey).
struct QuadVertex {
    float x, y, z;
    float u, v;
    unsigned char r, g, b, a;
    float mode;
};

struct QuadProgram {
    unsigned id = 0;
    int mvp = -1, tex = -1;
};

// Compiles and links both; false with `error` holding the driver's message.
bool BuildPrograms(MeshProgram& mesh, QuadProgram& quad, std::string& error);

// Compiles and links one program from its two stages; 0 with `error` holding the driver's message.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
