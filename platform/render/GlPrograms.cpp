#include "platform/render/GlPrograms.h"

#include <cstring>

#include "platform/render/Gl.h"

bool GlContextIsEs() {
    const GLubyte* v = glGetString(GL_VERSION);
    return v && std::strncmp(reinterpret_cast<const char*>(v), "OpenGL ES", 9) == 0;
}

std::string TranslatedForEs(const char* source) {
    static constexpr std::string_view kCore = "#version 330 core\n";
    std::string_view text = source;
    if (text.substr(0, kCore.size()) != kCore) return std::string(text);
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n" +
           std::string(text.substr(kCore.size()));
}

namespace {
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Diffuse lighting: directional lights (w = 0, xyz the direction towards the light) and point
// lights (w = 1, xyz the position) with a smooth fall-off to zero at their range. The variants are
// made from this one source with defines: a software rasteriser runs both sides of every branch
// and every step of the light loop for each pixel, so a branch on a uniform saves it nothing, and
// an unlit surface must not carry the lighting code at all.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightVector[4];
uniform vec4 uLightColor[4];
out vec4 fragColor;
void main() {
    vec4 albedo = uColor * texture(uTex, vUv);
#ifdef LIT
    float len = length(vNormal);
    vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightVector[i].xyz;
        float fall = 1.0;
#ifdef POINT_LIGHTS
        if (uLightVector[i].w > 0.5) {
            vec3 d = l - vWorld;
            float dist = length(d);
            l = dist > 1e-5 ? d / dist : vec3(0.0);
            float r = clamp(dist / max(uLightColor[i].a, 1e-3), 0.0, 1.0);
            fall = (1.0 - r * r) * (1.0 - r * r);
        }
#endif
        float diffuse = len > 1e-5 ? max(dot(n, l), 0.0) : 1.0;
        light += uLightColor[i].rgb * diffuse * fall;
    }
    fragColor = vec4(albedo.rgb * light, albedo.a);
#else
    fragColor = albedo;
#endif
}
)";

const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// One variant per mode (the defines below). Nothing is discarded: every quad is blended so that
// a pixel of alpha 0 leaves what lies below exactly as it was.
const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if defined(TEXTURED)
    c *= texture(uTex, vUv);
#elif defined(TEXT)
    // the glyph's edge at 0.5 of the distance field; modes above 1 widen it (outlines)
    float d = texture(uTex, vUv).r;
    float edge = 1.5 - vMode;
    float w = clamp(fwidth(d) * 0.75, 1.0 / 255.0, 0.25);
    c.a *= smoothstep(edge - w, edge + w, d);
#elif defined(GREY)
    vec4 t = texture(uTex, vUv);
    c *= vec4(vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114))), t.a);
#else
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.5, 1.0, r);
#endif
    fragColor = c;
}
)";

unsigned Compile(GLenum kind, const char* src, std::string& error) {
    // The shaders are written as GLSL 3.30 core; under GL ES the same text is GLSL ES 3.00 once the
    // version line is swapped and the precisions are named.
    std::string es;
    if (GlContextIsEs()) {
        es = TranslatedForEs(src);
        src = es.c_str();
    }
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}
}  // namespace

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    return Link(vertexSource, fragmentSource, error);
}

bool BuildPrograms(MeshPrograms& m, QuadProgram& q, std::string& error) {
    static const char* const kDefines[MeshPrograms::kCount] = {
        "#version 330 core\n", "#version 330 core\n#define LIT\n",
        "#version 330 core\n#define LIT\n#define POINT_LIGHTS\n"};
    for (int k = 0; k < MeshPrograms::kCount; ++k) {
        const std::string fragment = std::string(kDefines[k]) + kMeshFragment;
        MeshProgram& p = m.variant[k];
        p.id = Link(kMeshVertex, fragment.c_str(), error);
        if (!p.id) return false;
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.model = glGetUniformLocation(p.id, "uModel");
        p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
        p.color = glGetUniformLocation(p.id, "uColor");
        p.tex = glGetUniformLocation(p.id, "uTex");
        p.ambient = glGetUniformLocation(p.id, "uAmbient");
        p.lightCount = glGetUniformLocation(p.id, "uLightCount");
        p.lightVector = glGetUniformLocation(p.id, "uLightVector");
        p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    }
    static const char* const kQuadDefines[QuadProgram::kCount] = {
        "#version 330 core\n#define TEXTURED\n", "#version 330 core\n#define TEXT\n",
        "#version 330 core\n#define SOFT_DOT\n", "#version 330 core\n#define GREY\n"};
    for (int k = 0; k < QuadProgram::kCount; ++k) {
        const std::string fragment = std::string(kQuadDefines[k]) + kQuadFragment;
        q.id[k] = Link(kQuadVertex, fragment.c_str(), error);
        if (!q.id[k]) return false;
        q.mvp[k] = glGetUniformLocation(q.id[k], "uMvp");
        q.tex[k] = glGetUniformLocation(q.id[k], "uTex");
    }
    return true;
}
