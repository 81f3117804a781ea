#include "platform/render/EdgeSmoothPass.h"

#include "platform/render/DirtyRects.h"
#include "platform/render/Gl.h"
#include "platform/render/GlPrograms.h"

namespace {
// A triangle covering the screen, from the vertex index alone.
// uFlip 1: the source's rows run the other way from the target's.
const char* kVertex = R"(#version 330 core
uniform float uFlip;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = vec2(p.x, mix(p.y, 1.0 - p.y, uFlip));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The luminance of the four diagonal neighbours gives the edge's direction; two and four taps
// along it are blended, the wider blend kept unless it leaves the neighbourhood's range, and a
// flat neighbourhood keeps its pixel. Written without branches: this pass runs where a software
// rasteriser draws, and that runs both sides of a branch (and everything after an early return)
// for every pixel, so a test that skips work only adds its own cost there. Nine reads a pixel:
// the centre and its diagonals exactly, four filtered along the edge.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uFlip;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 size = textureSize(uTex, 0);
    ivec2 at = ivec2(gl_FragCoord.x, mix(gl_FragCoord.y, float(size.y) - gl_FragCoord.y, uFlip));
    ivec2 top = size - 1;
    vec4 centre = texelFetch(uTex, at, 0);
    float m = Luma(centre.rgb);
    float nw = Luma(texelFetch(uTex, clamp(at + ivec2(-1, -1), ivec2(0), top), 0).rgb);
    float ne = Luma(texelFetch(uTex, clamp(at + ivec2(1, -1), ivec2(0), top), 0).rgb);
    float sw = Luma(texelFetch(uTex, clamp(at + ivec2(-1, 1), ivec2(0), top), 0).rgb);
    float se = Luma(texelFetch(uTex, clamp(at + ivec2(1, 1), ivec2(0), top), 0).rgb);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uTex, vUv - dir * (1.0 / 6.0)).rgb + texture(uTex, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uTex, vUv - dir * 0.5).rgb + texture(uTex, vUv + dir * 0.5).rgb);
    float lb = Luma(b);
    vec3 smoothed = (lb < lo || lb > hi) ? a : b;
    bool even = hi - lo < max(1.0 / 32.0, hi * 0.125);
    fragColor = vec4(even ? centre.rgb : smoothed, centre.a);
}
)";
}  // namespace

struct EdgeSmoothPass::Impl {
    unsigned program = 0, vao = 0;
    int texel = -1, tex = -1, flip = -1;
    std::string error;
};

EdgeSmoothPass::EdgeSmoothPass() : impl_(std::make_unique<Impl>()) {
    impl_->program = LinkProgram(kVertex, kFragment, impl_->error);
    if (!impl_->program) return;
    impl_->texel = glGetUniformLocation(impl_->program, "uTexel");
    impl_->tex = glGetUniformLocation(impl_->program, "uTex");
    impl_->flip = glGetUniformLocation(impl_->program, "uFlip");
    glGenVertexArrays(1, &impl_->vao);
}

EdgeSmoothPass::~EdgeSmoothPass() {
    if (impl_->program) glDeleteProgram(impl_->program);
    if (impl_->vao) glDeleteVertexArrays(1, &impl_->vao);
}

bool EdgeSmoothPass::ok() const { return impl_->program != 0; }
const std::string& EdgeSmoothPass::error() const { return impl_->error; }

void EdgeSmoothPass::Draw(unsigned sourceTexture, unsigned targetFbo, int width, int height, const DirtyRects* only,
                          bool flipRows) {
    Impl& r = *impl_;
    if (!r.program) return;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(r.program);
    glUniform1i(r.tex, 0);
    glUniform2f(r.texel, 1.f / static_cast<float>(width), 1.f / static_cast<float>(height));
    glUniform1f(r.flip, flipRows ? 1.f : 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glBindVertexArray(r.vao);
    if (!only || only->whole()) {
        glDrawArrays(GL_TRIANGLES, 0, 3);
    } else {
        // the rasteriser bins only the tiles inside the scissor box: a small box costs little
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < only->size(); ++i) {
            const auto& rect = (*only)[i];
            const int y0 = flipRows ? height - rect.y1 : rect.y0;
            glScissor(rect.x0, y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}
