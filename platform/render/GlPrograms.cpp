#include "platform/render/GlPrograms.h"

#include "platform/render/Gl.h"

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
// lights (w = 1, xyz the position) with a smooth fall-off to zero at their range.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightVector[4];
uniform vec4 uLightColor[4];
out vec4 fragColor;
void main() {
    vec4 albedo = uColor * texture(uTex, vUv);
    vec3 light = vec3(1.0);
    if (uLit != 0) {
        float len = length(vNormal);
        vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0);
        light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l = uLightVector[i].xyz;
            float fall = 1.0;
            if (uLightVector[i].w > 0.5) {
                vec3 d = l - vWorld;
                float dist = length(d);
                l = dist > 1e-5 ? d / dist : vec3(0.0);
                float r = clamp(dist / max(uLightColor[i].a, 1e-3), 0.0, 1.0);
                fall = (1.0 - r * r) * (1.0 - r * r);
            }
            float diffuse = len > 1e-5 ? max(dot(n, l), 0.0) : 1.0;
            light += uLightColor[i].rgb * diffuse * fall;
        }
    }
    fragColor = vec4(albedo.rgb * light, albedo.a);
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

const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vMode < 0.5) {
        c *= texture(uTex, vUv);
    } else if (vMode < 1.5) {
        float d = texture(uTex, vUv).r;
        float w = clamp(fwidth(d) * 0.75, 1.0 / 255.0, 0.25);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else if (vMode > 2.5) {
        vec4 t = texture(uTex, vUv);
        c *= vec4(vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114))), t.a);
    } else {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.5, 1.0, r);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

unsigned Compile(GLenum kind, const char* src, std::string& error) {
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

bool BuildPrograms(MeshProgram& m, QuadProgram& q, std::string& error) {
    m.id = Link(kMeshVertex, kMeshFragment, error);
    if (!m.id) return false;
    q.id = Link(kQuadVertex, kQuadFragment, error);
    if (!q.id) return false;
    m.viewProj = glGetUniformLocation(m.id, "uViewProj");
    m.model = glGetUniformLocation(m.id, "uModel");
    m.normalMatrix = glGetUniformLocation(m.id, "uNormalMatrix");
    m.color = glGetUniformLocation(m.id, "uColor");
    m.tex = glGetUniformLocation(m.id, "uTex");
    m.lit = glGetUniformLocation(m.id, "uLit");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    m.lightCount = glGetUniformLocation(m.id, "uLightCount");
    m.lightVector = glGetUniformLocation(m.id, "uLightVector");
    m.lightColor = glGetUniformLocation(m.id, "uLightColor");
    q.mvp = glGetUniformLocation(q.id, "uMvp");
    q.tex = glGetUniformLocation(q.id, "uTex");
    return true;
}
