// The renderer's shader programs: meshes (unlit, lit by directional lights only, lit by any lights)
// and coloured quads (UI, text, particles, lines), with the locations of their uniforms.
#pragma once
#include <string>

struct MeshProgram {
    unsigned id = 0;
    int viewProj = -1, model = -1, normalMatrix = -1, color = -1, tex = -1, ambient = -1;
    int lightCount = -1, lightVector = -1, lightColor = -1;  // -1 in the unlit variant
    static constexpr int kMaxLights = 4;
};

// The mesh program's variants: each carries only the shading its surfaces need.
struct MeshPrograms {
    enum Kind { kUnlit = 0, kDirectional = 1, kAnyLights = 2, kCount = 3 };
    MeshProgram variant[kCount];
};

// Vertex layout of the quad program: position (3 floats), uv (2 floats), colour (4 bytes),
// mode (1 float: 0 textured, 1 text distance field, 2 soft dot, 3 textured in shades of grey).
struct QuadVertex {
    float x, y, z;
    float u, v;
    unsigned char r, g, b, a;
    float mode;
};

// The quad program's variants, one per mode: a software rasteriser runs every branch of a shader
// for every pixel, so one program for all modes made each UI pixel pay for the text edge, the soft
// dot and the grey as well. A batch draws each run of one mode with its own variant.
struct QuadProgram {
    enum Kind { kTextured = 0, kText = 1, kSoftDot = 2, kGrey = 3, kCount = 4 };
    unsigned id[kCount] = {};
    int mvp[kCount] = {-1, -1, -1, -1}, tex[kCount] = {-1, -1, -1, -1};
    // The variant that draws a vertex's mode.
    static Kind KindOf(float mode) {
        return mode < 0.5f ? kTextured : mode < 1.5f ? kText : mode > 2.5f ? kGrey : kSoftDot;
    }
};

// Compiles and links them all; false with `error` holding the driver's message.
bool BuildPrograms(MeshPrograms& mesh, QuadProgram& quad, std::string& error);

// Compiles and links one program from its two stages; 0 with `error` holding the driver's message.
// Sources are GLSL 3.30 core ("#version 330 core" on their first line); under an OpenGL ES context
// (WebGL 2) they are compiled as GLSL ES 3.00 (TranslatedForEs).
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
// Whether the current context is OpenGL ES (WebGL 2 included): its version string says so.
bool GlContextIsEs();
// A GLSL 3.30 core source as GLSL ES 3.00: the version line swapped, high precision named for
// floats, integers and samplers; a source with another first line is left as it is.
std::string TranslatedForEs(const char* source);
