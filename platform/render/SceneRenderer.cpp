#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DirtyRects.h"
#include "platform/render/EdgeSmoothPass.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/FramePhases.h"
#include "platform/render/Gl.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/LineRibbon.h"
#include "platform/render/Matrix4.h"
#include "platform/render/MultisampleFrame.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticLayer.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Canvas.h"

namespace {
// Light every lit surface gets besides its lights.
constexpr Vector3 kAmbient{0.42f, 0.42f, 0.45f};
// Resources of destroyed objects are released this often (frames).
constexpr int kSweepInterval = 600;
// Meshes up to this many vertices may be merged into one draw with their neighbours.
constexpr size_t kMergedMeshVertices = 1024;
// Samples a pixel of the drawn frame (smooth edges) on a graphics card; a software rasteriser
// smooths with a post pass instead, which costs it far less.
constexpr int kFrameSamples = 4;
// Where edges are smoothed by the post pass (a software rasteriser, which is bound by the pixels it
// fills) on GL ES, the scene is drawn at no more pixels than this and scaled up to a bigger output.
constexpr double kScenePixels = 720.0 * 1280.0;

bool SoftwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string_view r = name ? name : "";
    return r.find("llvmpipe") != r.npos || r.find("softpipe") != r.npos || r.find("swrast") != r.npos;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool IsUnlitShader(std::string_view shader) {
    return StartsWith(shader, "Unlit") || StartsWith(shader, "UI/") || StartsWith(shader, "Particles") ||
           StartsWith(shader, "Sprites");
}

// The main colour: "_Color" times "_BaseColor" where the material has it, so that either name
// tints (and fades) what is drawn.
Color MainColor(const Material& m) {
    Color c = m.HasProperty("_Color") ? m.GetColor("_Color") : Color::White();
    if (m.HasProperty("_BaseColor")) {
        Color b = m.GetColor("_BaseColor");
        c = {c.r * b.r, c.g * b.g, c.b * b.b, c.a * b.a};
    }
    return c;
}

// Transparent and fade shaders blend by their names too, as content writes them ("Unlit/Transparent").
bool IsBlended(const Material& m, float alpha) {
    std::string_view shader = m.shader;
    bool transparentShader = shader.find("Transparent") != std::string_view::npos ||
                             shader.find("Fade") != std::string_view::npos;
    return alpha < 1.f || transparentShader || m.renderQueue >= 3000 || m.GetFloat("_RenderingMode") >= 2.f;
}

Matrix4 LocalMatrix(const Transform* t) { return Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale()); }

// Pixels around what changed that the edge-smoothing pass runs over again: its reach, and one for
// the rounding of the boxes.
constexpr int kChangedMargin = EdgeSmoothPass::kReach + 1;

// 64-bit FNV-1a over the values given: a slot's drawing state and a camera's view, compared from
// frame to frame.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    template <class T>
    Hash& Add(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) value = (value ^ b[i]) * 1099511628211ull;
        return *this;
    }
    Hash& Add(const Color& c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    Hash& Add(const Vector3& v) { return Add(v.x).Add(v.y).Add(v.z); }
    Hash& Add(const Matrix4& m) {
        for (float f : m.m) Add(f);
        return *this;
    }
};

// The pixels (from the lower-left corner) that a box, carried by `mvp` to clip space, can cover in a
// width × height frame; false when part of it lies at or behind the eye, where its extent on
// screen has no bound.
bool ScreenBox(const Matrix4& mvp, Vector3 lo, Vector3 hi, int width, int height, DirtyRects::Rect& out) {
    float x0 = 2, y0 = 2, x1 = -2, y1 = -2;
    const float* m = mvp.m;
    for (int c = 0; c < 8; ++c) {
        Vector3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (!(w > 1e-6f)) return false;
        float x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
        float y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // far outside the frame is as good as its edge (and keeps the pixel numbers small)
    auto pixel = [](float ndc, int size) { return (std::clamp(ndc, -2.f, 2.f) * 0.5f + 0.5f) * static_cast<float>(size); };
    out = {static_cast<int>(std::floor(pixel(x0, width))) - 1, static_cast<int>(std::floor(pixel(y0, height))) - 1,
           static_cast<int>(std::ceil(pixel(x1, width))) + 1, static_cast<int>(std::ceil(pixel(y1, height))) + 1};
    return true;
}

void AddBox(DirtyRects& dirty, const Matrix4& mvp, Vector3 lo, Vector3 hi, int width, int height) {
    DirtyRects::Rect r;
    if (ScreenBox(mvp, lo, hi, width, height, r)) dirty.Add(r, kChangedMargin);
    else dirty.AddWhole();
}

// Tells the driver that the frame's colour and depth in `fbo` are no longer needed: a tiled GPU
// (phones) then never writes them back from its tiles to memory. GL ES only (desktop GL 3.3 has no
// such call, and there it would save nothing).
void Discard(unsigned fbo) {
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
}

// Copies what `mask` names (GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT) of one width × height
// framebuffer into another of the same size.
// The pixels [x0, x1) × [y0, y1) of one framebuffer into the same place of another.
void CopyRect(unsigned from, unsigned to, int x0, int y0, int x1, int y1, GLbitfield mask) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    if (x1 > x0 && y1 > y0) glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

void Copy(unsigned from, unsigned to, int width, int height, GLbitfield mask) {
    CopyRect(from, to, 0, 0, width, height, mask);
}

// Copies the colour of a width × height frame into `to`, turned the right way up when the frame
// holds its rows top first: from there into a window, the same order of rows and bytes in memory,
// it is a copy of memory.
void CopyOut(unsigned from, unsigned to, int width, int height, bool flipRows) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, flipRows ? height : 0, width, flipRows ? 0 : height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

// Turns clip space upside down: what is drawn with it lands in the frame top row first.
Matrix4 RowsFlipped(const Matrix4& viewProj) {
    Matrix4 flip;
    flip.m[5] = -1;
    return flip * viewProj;
}
}  // namespace

struct SceneRenderer::Impl {
    bool ok = false;
    bool hasWindow = false;
    MeshPrograms meshPrograms;
    QuadProgram quadProgram;
    std::unique_ptr<GlResources> resources;
    std::unique_ptr<QuadBatch> batch;
    std::unique_ptr<UiPainter> ui;
    FontAtlas font;
    unsigned fontTexture = 0;
    GpuTarget frame;    // the scene is drawn here (the multisampled frame resolves into it offscreen)
    GpuTarget picture;  // the finished picture of a frame not drawn to the window
    unsigned PictureFbo() const { return msaa && msaa->active() ? frame.fbo : picture.fbo; }
    StaticLayer still;  // the main camera's unchanged opaque slots
    DirtyRects changed; // where this frame differs from the still layer (or from its background)
    bool tracking = false;  // what is drawn notes its screen box in `changed`
    bool dry = false;       // nothing is drawn: what would be drawn only notes its box
    std::unique_ptr<MultisampleFrame> msaa;
    std::unique_ptr<EdgeSmoothPass> smooth;  // where the frame is not multisampled
    int askedSamples = 0;                    // 0: chosen by the driver's kind
    // the finished frame goes through the post pass on its way to the window and to read-backs
    bool PostPass() const { return smooth && !(msaa && msaa->active()); }
    int frameWidth = 0, frameHeight = 0;  // the scene's pixels (fewer than the output's when scaled)
    int outWidth = 0, outHeight = 0;      // the finished picture's: the window's, the UI's
    float askedScale = 0;                 // 0: chosen from the output's size
    GpuTarget scaled;  // the smoothed scene at its own size, on its way up to the output's
    // On the post-pass path on desktop GL the own frames (the frame, the still layer, the scaled
    // scene) hold their rows top row first and their bytes blue first, as a window keeps them
    // (Mesa's windows do): the finished scene then goes into the window as a copy of memory, where
    // the other way round the driver draws a pass over every pixel to turn it over. The picture
    // turns them back on its way out (into the window or the picture).
    bool flipRows = false;
    bool mirrored = false;  // the camera being drawn draws rows flipped: its front faces turn round
    bool drawn = false;
    int framesSinceSweep = 0;
    Stats stats;

    std::vector<Material*> slots;  // reused for each renderer's materials
    struct MeshItem {
        const Mesh* mesh;
        const Material* material;
        Matrix4 model;
        int layer;
        int queue;
        bool blended, zwrite, lit;
        Color color;
        unsigned texture;
        float depth;  // along the current camera's view, for sorting
        int order;
        int group;  // the renderer it belongs to (its slots are drawn together, in slot order)
        int slot;
        uint64_t key;    // the renderer's slot, the same from frame to frame
        uint64_t state;  // everything its pixels depend on besides the camera and the lights
        const StaticLayer::Slot* still;  // what the still layer knows of it (main camera only)
    };
    struct ParticleItem {
        const ParticleSystem* system;
        Matrix4 model;
        int layer;
        bool local;
    };
    struct CanvasItem {
        Canvas* canvas;
        Matrix4 model;
        int layer;
        bool done;  // drawn for the current camera
    };
    struct LineItem {
        const LineRenderer* line;
        Matrix4 model;
        int layer;
    };
    struct LightItem {
        Vector3 position, towardLight;
        Color color;
        float range;
        bool point;
    };
    std::vector<MeshItem> meshes;
    std::vector<ParticleItem> particles;
    std::vector<LineItem> lines;
    std::vector<CanvasItem> worldCanvases;
    std::vector<Canvas*> screenCanvases;
    std::vector<LightItem> lights;
    std::vector<Camera*> cameras;
    std::vector<int> visible;
    FramePhases phases;  // SALON_FRAME_PHASES: the frame's CPU stage by stage
    int renderersSeen = 0;
    // Small opaque meshes next to each other in the order with the same state are drawn as one:
    // their vertices carried into the world here, into one buffer.
    unsigned mergedVao = 0, mergedVbo = 0, mergedEbo = 0;
    std::vector<float> mergedVertices;
    std::vector<unsigned> mergedIndices;
    bool drewToWindow = false;
    bool es = false;  // the context is GL ES: the own frames are discarded once shown
    World* lastWorld = nullptr;    // for a picture of a frame that went to the window
    int lastWidth = 0, lastHeight = 0;

    bool Init();
    void Collect(World& world);
    void Visit(GameObject* go, const Matrix4& parent, bool inCanvas);
    // What of a camera's picture a draw makes: everything, the still layer's slots, or all else.
    enum class Part { All, Still, Changed };
    Matrix4 ViewProjection(const Camera& cam) const;
    float SceneScale(int width, int height) const;
    // `fbo` is where a screen camera draws; a render-texture camera draws into its own.
    void DrawCamera(World& world, Camera& cam, unsigned fbo, Part part);
    void DrawMeshes(const Matrix4& viewProj, Vector3 camPos, Vector3 camForward, int cullingMask, Part part);
    void DrawOverlays(World& world, Camera& cam, const Matrix4& viewProj, bool trackChanges);
    // The world-space canvases the camera sees, farthest first; depth-tested against the scene
    // where they are drawn with it, over it where they are drawn at the output's size.
    void DrawWorldCanvases(Camera& cam, const Matrix4& viewProj, bool trackChanges, bool depthTested);
    bool canvasesAfterScaling = false;  // the world-space canvases wait for the scaled-up scene
    void DrawScreenUi(World& world, unsigned fbo);
    StaticLayer::Use NoteStill(const Camera& cam);
    void Frame(World& world, int width, int height, bool toWindow);
    void UploadFont();
};

bool SceneRenderer::Impl::Init() {
    std::string error;
    if (!BuildPrograms(meshPrograms, quadProgram, error)) {
        Log::Error("renderer: the shaders could not be built: " + error);
        return false;
    }
    if (!font.LoadDefault(error)) Log::Error("renderer: " + error + "; text is not drawn");
    resources = std::make_unique<GlResources>();
    batch = std::make_unique<QuadBatch>();
    fontTexture = GlResources::NewTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    UploadFont();
    ui = std::make_unique<UiPainter>(*resources, font, fontTexture);
    es = GlContextIsEs();
    int samples = askedSamples;
    if (samples <= 0) {
        samples = SoftwareRasteriser() ? 1 : kFrameSamples;
        if (samples == 1)
            Log::Info("renderer: a software rasteriser draws here; edges are smoothed by a post pass, not by "
                      "multisampling");
    }
    msaa = std::make_unique<MultisampleFrame>(samples);
    smooth = std::make_unique<EdgeSmoothPass>();
    if (!smooth->ok()) {
        Log::Warning("renderer: the edge-smoothing pass could not be built (" + smooth->error() +
                     "); edges are smoothed only where multisampled");
        smooth.reset();
    }
    // a context made with a window has a complete default framebuffer; a surfaceless one has none
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasWindow = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenVertexArrays(1, &mergedVao);
    glGenBuffers(1, &mergedVbo);
    glGenBuffers(1, &mergedEbo);
    glBindVertexArray(mergedVao);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedEbo);
    constexpr GLsizei kStride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    mergedVertices.reserve(8 * 8192);
    mergedIndices.reserve(16384);
    meshes.reserve(256);
    particles.reserve(32);
    lines.reserve(16);
    worldCanvases.reserve(16);
    screenCanvases.reserve(8);
    lights.reserve(8);
    cameras.reserve(8);
    visible.reserve(256);
    return true;
}

void SceneRenderer::Impl::UploadFont() {
    if (!font.dirty || !font.loaded()) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kSize, FontAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    font.pixels().data());
    font.dirty = false;
}

void SceneRenderer::Impl::Collect(World& world) {
    meshes.clear();
    renderersSeen = 0;
    particles.clear();
    lines.clear();
    worldCanvases.clear();
    screenCanvases.clear();
    lights.clear();
    for (const auto& root : world.roots())
        if (root->activeInHierarchy()) Visit(root.get(), Matrix4::Identity(), false);
    cameras.clear();
    for (Camera* c : Camera::allCameras(world))
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // render-texture cameras first, so that what shows their pictures sees this frame's
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture.Get() != nullptr, tb = b->targetTexture.Get() != nullptr;
        if (ta != tb) return ta;
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

void SceneRenderer::Impl::Visit(GameObject* go, const Matrix4& parent, bool inCanvas) {
    if (!go->activeInHierarchy() || go->IsDestroying()) return;
    Matrix4 world = parent * LocalMatrix(go->transform());
    for (const auto& comp : go->components()) {
        Component* c = comp.get();
        if (auto* r = ComponentCast::To<Renderer>(c)) {
            if (!r->enabled()) continue;
            const Mesh* mesh = r->DrawnMesh();
            if (!mesh || mesh->indices.empty()) continue;
            // Meshes have one index list: every material slot draws the whole mesh again, in
            // slot order (a face picture in the second slot lies over the head's base colour).
            r->sharedMaterials(slots);
            if (slots.empty()) slots.push_back(nullptr);
            const int group = renderersSeen++;
            for (size_t slot = 0; slot < slots.size(); ++slot) {
                const Material* mat = slots[slot];
                Color color = mat ? MainColor(*mat) : Color::White();
                if (color.a <= 0 && mat && IsBlended(*mat, color.a)) continue;  // fully faded out
                MeshItem item{};
                item.mesh = mesh;
                item.material = mat;
                item.model = world;
                item.layer = go->layer;
                item.queue = mat ? mat->renderQueue : 2000;
                item.blended = mat && IsBlended(*mat, color.a);
                item.zwrite = mat && mat->HasProperty("_ZWrite") ? mat->GetFloat("_ZWrite") > 0.5f : !item.blended;
                item.lit = !mat || !IsUnlitShader(mat->shader);
                item.color = color;
                item.texture = mat ? resources->Texture(mat->mainTexture()) : resources->White();
                item.order = static_cast<int>(meshes.size());
                item.group = group;
                item.slot = static_cast<int>(slot);
                item.key = (static_cast<uint64_t>(static_cast<uint32_t>(r->GetInstanceID())) << 20) ^ slot;
                const Texture2D* tex = mat ? mat->mainTexture() : nullptr;
                // objects by instance ID, which no later object reuses (an address may be)
                item.state = Hash{}
                                 .Add(mesh->GetInstanceID())
                                 .Add(mesh->version)
                                 .Add(mesh->vertices.size())
                                 .Add(mesh->indices.size())
                                 .Add(world)
                                 .Add(color)
                                 .Add(item.texture)
                                 .Add(tex ? tex->GetInstanceID() : 0)
                                 .Add(tex ? tex->version : 0u)
                                 .Add(item.layer)
                                 .Add(item.queue)
                                 .Add(item.blended)
                                 .Add(item.zwrite)
                                 .Add(item.lit)
                                 .value;
                meshes.push_back(item);
            }
        } else if (auto* ps = ComponentCast::To<ParticleSystem>(c)) {
            if (ps->enabled() && ps->particleCount() > 0)
                particles.push_back({ps, world, go->layer, ps->simulationSpace == ParticleSystem::SimulationSpace::Local});
        } else if (auto* lr = ComponentCast::To<LineRenderer>(c)) {
            if (lr->enabled() && lr->positionCount() > 1) lines.push_back({lr, world, go->layer});
        } else if (auto* l = ComponentCast::To<Light>(c)) {
            if (!l->enabled() || l->intensity <= 0) continue;
            LightItem li;
            li.position = world.MultiplyPoint({});
            li.towardLight = -(world.MultiplyVector(Vector3::Forward()).Normalized());
            li.color = l->color * l->intensity;
            li.range = l->range;
            li.point = l->type != Light::Kind::Directional;
            lights.push_back(li);
        } else if (auto* cv = ComponentCast::To<Canvas>(c)) {
            if (!cv->enabled() || inCanvas) continue;
            inCanvas = true;  // what is below is laid out by this canvas
            if (cv->renderMode == RenderMode::WorldSpace)
                worldCanvases.push_back({cv, world, go->layer, false});
            else
                screenCanvases.push_back(cv);
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) Visit(go->ChildObject(i), world, inCanvas);
}

void SceneRenderer::Impl::DrawMeshes(const Matrix4& viewProj, Vector3 camPos, Vector3 camForward, int cullingMask,
                                     Part part) {
    visible.clear();
    unsigned mask = static_cast<unsigned>(cullingMask);
    for (size_t i = 0; i < meshes.size(); ++i) {
        MeshItem& m = meshes[i];
        if (m.layer < 0 || m.layer > 31 || !(mask & (1u << m.layer))) continue;
        if (part != Part::All && still.Kept(m.still) != (part == Part::Still)) continue;
        if (tracking)
            if (const GpuMesh* gpu = resources->Mesh(m.mesh))
                AddBox(changed, viewProj * m.model, gpu->lo, gpu->hi, frameWidth, frameHeight);
        m.depth = Vector3::Dot(m.model.MultiplyPoint({}) - camPos, camForward);
        visible.push_back(static_cast<int>(i));
    }
    if (dry) return;
    // Opaque first by queue, nearest first (what lies behind fails the depth test instead of being
    // shaded and covered); then blended by queue, farthest first. A renderer's slots share its
    // depth and keep together in slot order: each is an overlay drawn over the one before.
    std::sort(visible.begin(), visible.end(), [this](int ia, int ib) {
        const MeshItem &a = meshes[ia], &b = meshes[ib];
        if (a.blended != b.blended) return !a.blended;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.depth != b.depth) return a.blended ? a.depth > b.depth : a.depth < b.depth;
        if (a.group != b.group) return a.group < b.group;
        return a.slot < b.slot;
    });
    if (visible.empty()) return;
    int n = std::min<int>(static_cast<int>(lights.size()), MeshProgram::kMaxLights);
    float vec[4 * MeshProgram::kMaxLights] = {}, col[4 * MeshProgram::kMaxLights] = {};
    bool anyPoint = false;
    for (int i = 0; i < n; ++i) {
        const LightItem& l = lights[i];
        Vector3 v = l.point ? l.position : l.towardLight;
        vec[i * 4] = v.x, vec[i * 4 + 1] = v.y, vec[i * 4 + 2] = v.z, vec[i * 4 + 3] = l.point ? 1.f : 0.f;
        col[i * 4] = l.color.r, col[i * 4 + 1] = l.color.g, col[i * 4 + 2] = l.color.b, col[i * 4 + 3] = l.range;
        anyPoint = anyPoint || l.point;
    }
    for (const MeshProgram& v : meshPrograms.variant) {
        glUseProgram(v.id);
        glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform1i(v.tex, 0);
        if (v.lightCount < 0) continue;  // unlit
        glUniform3f(v.ambient, kAmbient.x, kAmbient.y, kAmbient.z);
        glUniform1i(v.lightCount, n);
        glUniform4fv(v.lightVector, MeshProgram::kMaxLights, vec);
        glUniform4fv(v.lightColor, MeshProgram::kMaxLights, col);
    }
    // without any light a lit surface would be ambient-dark: it is drawn as it is
    const int litKind = n == 0 ? MeshPrograms::kUnlit : anyPoint ? MeshPrograms::kAnyLights : MeshPrograms::kDirectional;
    const MeshProgram* current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // State is set only where it changes from the item before: slots of one renderer share the
    // model, and neighbours in the order often share a texture, the blending and the mesh.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4* model = nullptr;
    int blend = -1, zwrite = -1, frontFace = -1;
    unsigned texture = ~0u, vao = ~0u;
    Color color{-1, -1, -1, -1};
    static const Matrix4 kIdentity = Matrix4::Identity();
    auto mergeable = [](const MeshItem& m) { return !m.blended && m.mesh->vertices.size() <= kMergedMeshVertices; };
    auto sameState = [](const MeshItem& a, const MeshItem& b) {
        return a.texture == b.texture && a.lit == b.lit && a.zwrite == b.zwrite && a.color.r == b.color.r &&
               a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
               (a.model.Determinant3() < 0) == (b.model.Determinant3() < 0);
    };
    for (size_t vi = 0; vi < visible.size(); ++vi) {
        const MeshItem& m = meshes[visible[vi]];
        const GpuMesh* gpu = resources->Mesh(m.mesh);
        if (!gpu) continue;
        // A run of small opaque meshes sharing the state: their order within the run does not
        // change the picture (opaque, depth-tested), so they go as one draw.
        size_t runEnd = vi + 1;
        if (mergeable(m))
            while (runEnd < visible.size() && mergeable(meshes[visible[runEnd]]) &&
                   sameState(m, meshes[visible[runEnd]]) && resources->Mesh(meshes[visible[runEnd]].mesh))
                ++runEnd;
        const bool merged = runEnd - vi > 1;
        // the model and colour are the program's own: a change of program sets them again
        const MeshProgram& p = meshPrograms.variant[m.lit ? litKind : MeshPrograms::kUnlit];
        if (&p != current) {
            glUseProgram(p.id);
            current = &p;
            model = nullptr;
            color = {-1, -1, -1, -1};
        }
        const Matrix4& itemModel = merged ? kIdentity : m.model;
        if (!model || std::memcmp(model->m, itemModel.m, sizeof itemModel.m) != 0) {
            float normal[9];
            itemModel.NormalMatrix(normal);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, itemModel.m);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
            model = &itemModel;
        }
        // front faces are clockwise on screen (left-handed); a mirroring scale turns them round
        if (int ff = (m.model.Determinant3() < 0) != mirrored ? GL_CCW : GL_CW; ff != frontFace)
            glFrontFace(static_cast<GLenum>(frontFace = ff));
        if (m.color.r != color.r || m.color.g != color.g || m.color.b != color.b || m.color.a != color.a) {
            glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
            color = m.color;
        }
        if (m.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = m.texture);
        if (int b = m.blended ? 1 : 0; b != blend) {
            if (b) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blend = b;
        }
        if (int z = m.zwrite ? 1 : 0; z != zwrite) glDepthMask((zwrite = z) ? GL_TRUE : GL_FALSE);
        if (merged) {
            mergedVertices.clear();
            mergedIndices.clear();
            for (size_t k = vi; k < runEnd; ++k) {
                const MeshItem& item = meshes[visible[k]];
                const Mesh& mesh = *item.mesh;
                const auto base = static_cast<unsigned>(mergedVertices.size() / 8);
                float nm[9];
                item.model.NormalMatrix(nm);
                for (size_t v = 0; v < mesh.vertices.size(); ++v) {
                    Vector3 w = item.model.MultiplyPoint(mesh.vertices[v]);
                    Vector3 nr = v < mesh.normals.size() ? mesh.normals[v] : Vector3{};
                    Vector2 uv = v < mesh.uvs.size() ? mesh.uvs[v] : Vector2{};
                    mergedVertices.insert(mergedVertices.end(),
                                          {w.x, w.y, w.z, nm[0] * nr.x + nm[3] * nr.y + nm[6] * nr.z,
                                           nm[1] * nr.x + nm[4] * nr.y + nm[7] * nr.z,
                                           nm[2] * nr.x + nm[5] * nr.y + nm[8] * nr.z, uv.x, uv.y});
                }
                for (int i : mesh.indices) mergedIndices.push_back(base + static_cast<unsigned>(i));
                ++stats.meshes;
            }
            glBindVertexArray(vao = mergedVao);
            glBindBuffer(GL_ARRAY_BUFFER, mergedVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVertices.size() * sizeof(float)),
                         mergedVertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedIndices.size() * sizeof(unsigned)),
                         mergedIndices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mergedIndices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            vi = runEnd - 1;
            continue;
        }
        if (gpu->vao != vao) glBindVertexArray(vao = gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.meshes;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::DrawOverlays(World& world, Camera& cam, const Matrix4& viewProj, bool trackChanges) {
    auto track = [&] {
        Vector3 lo, hi;
        if (trackChanges && batch->Extent(lo, hi)) AddBox(changed, viewProj, lo, hi, frameWidth, frameHeight);
    };
    unsigned mask = static_cast<unsigned>(cam.cullingMask);
    auto draws = [mask](int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); };
    if (!canvasesAfterScaling || cam.targetTexture.Get()) DrawWorldCanvases(cam, viewProj, trackChanges, true);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const Transform* ct = cam.transform();
    // particles: squares facing the camera
    Vector3 right = ct->right(), up = ct->up();
    batch->Clear();
    for (const ParticleItem& item : particles) {
        if (!draws(item.layer)) continue;
        const ParticleSystem* ps = item.system;
        const Material* mat = ps->material.Get();
        if (!mat)
            if (auto* r = ps->gameObject()->GetComponent<Renderer>()) mat = r->sharedMaterial();
        const Texture2D* tex = mat ? mat->mainTexture() : nullptr;
        bool additive = mat && mat->shader.find("Additive") != std::string::npos;
        batch->Use(tex ? resources->Texture(tex) : resources->White(),
                   additive ? QuadBatch::Blend::Additive : QuadBatch::Blend::Alpha);
        float mode = tex ? 0.f : 2.f;
        for (const Particle& p : ps->particles()) {
            Vector3 at = item.local ? item.model.MultiplyPoint(p.position) : p.position;
            Vector3 hr = right * (p.size * 0.5f), hu = up * (p.size * 0.5f);
            Vector3 q[4] = {at - hr - hu, at + hr - hu, at + hr + hu, at - hr + hu};
            batch->Quad(q, 0, 0, 1, 1, p.color, mode);
            ++stats.particles;
        }
    }
    // line renderers: ribbons facing this camera
    for (const LineItem& item : lines) {
        if (!draws(item.layer)) continue;
        const Material* mat = item.line->material.Get();
        const Texture2D* tex = mat ? mat->mainTexture() : nullptr;
        batch->Use(tex ? resources->Texture(tex) : resources->White());
        stats.lines += EmitLineRibbon(*batch, *item.line, item.model, ct->position());
    }
    // debug lines of the scene, seen by the cameras that draw to the screen
    if (App::IsDebugBuild() && !cam.targetTexture.Get())
        if (const DebugLines* dl = world.FindService<DebugLines>()) {
            batch->Use(resources->White());
            for (const DebugLine& l : dl->lines()) {
                batch->Line(l.start, l.end, l.color);
                ++stats.lines;
            }
        }
    track();
    if (!dry) stats.drawCalls += batch->Draw(quadProgram, viewProj.m);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::DrawWorldCanvases(Camera& cam, const Matrix4& viewProj, bool trackChanges,
                                            bool depthTested) {
    if (worldCanvases.empty()) return;
    auto track = [&] {
        Vector3 lo, hi;
        if (trackChanges && batch->Extent(lo, hi)) AddBox(changed, viewProj, lo, hi, frameWidth, frameHeight);
    };
    unsigned mask = static_cast<unsigned>(cam.cullingMask);
    auto draws = [mask](int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); };
    glEnable(GL_BLEND);
    if (depthTested) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const Transform* ct = cam.transform();
    Vector3 camPos = ct->position(), camForward = ct->forward();
    for (CanvasItem& c : worldCanvases) c.done = false;
    for (size_t pass = 0; pass < worldCanvases.size(); ++pass) {
        // few canvases: pick the farthest not yet drawn rather than sorting a copy
        int best = -1;
        float bestDepth = 0;
        for (size_t i = 0; i < worldCanvases.size(); ++i) {
            const CanvasItem& c = worldCanvases[i];
            if (c.done || !draws(c.layer)) continue;
            float d = Vector3::Dot(c.model.MultiplyPoint({}) - camPos, camForward);
            if (best < 0 || d > bestDepth) best = static_cast<int>(i), bestDepth = d;
        }
        if (best < 0) break;
        CanvasItem& c = worldCanvases[best];
        ui->Clear();
        ui->Collect(*c.canvas);
        batch->Clear();
        ui->Emit(*batch, &c.model);
        stats.uiElements += static_cast<int>(ui->count());
        UploadFont();
        track();
        // Emit carried the canvas units into the world
        if (!dry) stats.drawCalls += batch->Draw(quadProgram, viewProj.m);
        c.done = true;
    }
    glDepthMask(GL_TRUE);
}

Matrix4 SceneRenderer::Impl::ViewProjection(const Camera& cam) const {
    const Transform* t = cam.transform();
    float aspect = cam.aspect();
    float n = std::max(1e-4f, cam.nearClipPlane), f = std::max(n + 1e-3f, cam.farClipPlane);
    Matrix4 proj = cam.orthographic ? Matrix4::Orthographic(cam.orthographicSize * aspect, cam.orthographicSize, n, f)
                                    : Matrix4::Perspective(cam.fieldOfView, aspect, n, f);
    return proj * Matrix4::View(t->position(), t->rotation());
}

void SceneRenderer::Impl::DrawCamera(World& world, Camera& cam, unsigned fbo, Part part) {
    const RenderTexture* rt = cam.targetTexture.Get();
    int w = frameWidth, h = frameHeight;
    if (rt) {
        const GpuTarget* t = resources->Target(rt);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        w = t->width, h = t->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    // the changed part is drawn over a copy of the still layer, which was cleared
    if (part != Part::Changed) switch (cam.clearFlags) {
            case Camera::ClearFlags::Skybox:
            case Camera::ClearFlags::SolidColor: {
                Color b = cam.backgroundColor;
                glClearColor(b.r, b.g, b.b, rt ? b.a : 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case Camera::ClearFlags::Nothing: break;
        }
    const Transform* t = cam.transform();
    mirrored = flipRows && !rt;
    const Matrix4 viewProj = mirrored ? RowsFlipped(ViewProjection(cam)) : ViewProjection(cam);
    DrawMeshes(viewProj, t->position(), t->forward(), cam.cullingMask, part);
    if (part != Part::Still) DrawOverlays(world, cam, viewProj, tracking);
    mirrored = false;
}

StaticLayer::Use SceneRenderer::Impl::NoteStill(const Camera& cam) {
    // everything the camera's picture depends on besides the slots themselves
    Hash view;
    view.Add(ViewProjection(cam)).Add(cam.backgroundColor).Add(cam.cullingMask);
    for (const LightItem& l : lights) view.Add(l.position).Add(l.towardLight).Add(l.color).Add(l.range).Add(l.point);
    still.Begin(view.value, frameWidth, frameHeight);
    unsigned mask = static_cast<unsigned>(cam.cullingMask);
    for (MeshItem& m : meshes)
        if (m.layer >= 0 && m.layer < 32 && (mask & (1u << m.layer))) m.still = still.Note(m.key, m.state, !m.blended && m.zwrite);
    StaticLayer::Use use = still.Decide();
    if (use != StaticLayer::Use::Off)
        for (const MeshItem& m : meshes) stats.stillMeshes += still.Kept(m.still) ? 1 : 0;
    return use;
}

void SceneRenderer::Impl::DrawScreenUi(World& world, unsigned fbo) {
    if (screenCanvases.empty()) return;
    ui->Clear();
    for (Canvas* c : screenCanvases) ui->Collect(*c);
    stats.uiElements += static_cast<int>(ui->count());
    batch->Clear();
    ui->Emit(*batch, nullptr);
    UploadFont();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, outWidth, outHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // laid out for the world's screen, scaled to the frame
    Vector2 screen = world.input().screenSize;
    Matrix4 mvp = Matrix4::Screen(std::max(1.f, screen.x), std::max(1.f, screen.y));
    stats.drawCalls += batch->Draw(quadProgram, mvp.m);
}

SceneRenderer::SceneRenderer(int frameSamples) : impl_(std::make_unique<Impl>()) {
    impl_->askedSamples = frameSamples;
    impl_->ok = impl_->Init();
}

SceneRenderer::~SceneRenderer() {
    if (!impl_->ok) return;
    impl_->ui.reset();
    impl_->batch.reset();
    impl_->resources.reset();
    GlResources::Release(impl_->frame);
    GlResources::Release(impl_->picture);
    GlResources::Release(impl_->scaled);
    glDeleteVertexArrays(1, &impl_->mergedVao);
    glDeleteBuffers(1, &impl_->mergedVbo);
    glDeleteBuffers(1, &impl_->mergedEbo);
    glDeleteTextures(1, &impl_->fontTexture);
    for (const MeshProgram& p : impl_->meshPrograms.variant) glDeleteProgram(p.id);
    for (unsigned id : impl_->quadProgram.id) glDeleteProgram(id);
}

bool SceneRenderer::ok() const { return impl_->ok; }
const SceneRenderer::Stats& SceneRenderer::stats() const { return impl_->stats; }
int SceneRenderer::samplesPerPixel() const { return impl_->ok ? impl_->msaa->samples() : 1; }
SceneRenderer::EdgeSmoothing SceneRenderer::edgeSmoothing() const {
    if (!impl_->ok) return EdgeSmoothing::None;
    if (impl_->msaa->active()) return EdgeSmoothing::Multisample;
    return impl_->smooth ? EdgeSmoothing::PostPass : EdgeSmoothing::None;
}

float SceneRenderer::Impl::SceneScale(int width, int height) const {
    if (askedScale > 0) return std::min(1.f, askedScale);
    // Where the finished scene goes to the window as a copy of memory, the scene at the output's
    // size costs less than a smaller one and the filtered pass over every output pixel that
    // scales it up.
    if (!es) return 1.f;
    const double pixels = static_cast<double>(width) * height;
    if (pixels <= kScenePixels) return 1.f;
    return static_cast<float>(std::sqrt(kScenePixels / pixels));
}

void SceneRenderer::Impl::Frame(World& world, int width, int height, bool toWindow) {
    stats = {};
    phases.Mark(FramePhases::Between);
    width = std::max(1, width);
    height = std::max(1, height);
    drewToWindow = toWindow;
    lastWorld = &world;
    lastWidth = width, lastHeight = height;
    frameWidth = outWidth = width;
    frameHeight = outHeight = height;
    Collect(world);

    // Cameras draw over the whole frame: when the first one drawing to the screen clears it, the
    // frame is not cleared before.
    Camera* first = nullptr;
    int screenCameras = 0;
    for (Camera* c : cameras)
        if (!c->targetTexture.Get()) {
            if (!first) first = c;
            ++screenCameras;
        }
    bool cleared = first && (first->clearFlags == Camera::ClearFlags::SolidColor ||
                             first->clearFlags == Camera::ClearFlags::Skybox);
    auto clearUnlessCleared = [&](unsigned fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        if (cleared) return;
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };

    // On a graphics card: drawn multisampled, the UI too, and resolved into the window or the own
    // frame (which pictures are read from).
    flipRows = false;
    if (msaa->Resize(width, height)) {
        still.Drop();
        if (!toWindow) GlResources::Resize(frame, width, height, true);
        clearUnlessCleared(msaa->fbo());
        for (Camera* cam : cameras) DrawCamera(world, *cam, msaa->fbo(), Part::All);
        phases.Mark(FramePhases::Scene);
        DrawScreenUi(world, msaa->fbo());
        msaa->ResolveInto(toWindow ? 0u : frame.fbo);
        phases.Mark(FramePhases::Ui, true);
        if (es) Discard(msaa->fbo());  // each frame is cleared or drawn whole again
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawn = true;
        return;
    }

    // Else the scene is drawn into the own frame and smoothed by the post pass on its way to the
    // window (or the picture), and the UI is drawn over that. With one screen camera that clears,
    // what has not changed for a while comes from the still layer: the frame starts as a copy of
    // it, the rest is drawn over, and the window gets the layer's smoothed copy with the pass run
    // again only around what was drawn over it.
    if (!toWindow) GlResources::Resize(picture, width, height, false);
    const unsigned out = toWindow ? 0u : picture.fbo;
    // A big output draws the scene at fewer pixels, smoothed there and scaled up on its way out;
    // the UI is drawn over that at the output's own size.
    const float scale = PostPass() ? SceneScale(width, height) : 1.f;
    const int outW = width, outH = height;
    width = frameWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    height = frameHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaling = width != outW || height != outH;
    canvasesAfterScaling = scaling;
    flipRows = !es;
    if (scaling) GlResources::Resize(scaled, width, height, false, flipRows);
    const unsigned smoothedOut = scaling ? scaled.fbo : out;
    // the smoothing pass turns the rows back where it writes the picture itself
    const bool flipSmoothed = flipRows && !scaling;
    GlResources::Resize(frame, width, height, true, flipRows);
    for (Camera* cam : cameras)
        if (cam->targetTexture.Get()) DrawCamera(world, *cam, frame.fbo, Part::All);
    StaticLayer::Use use = StaticLayer::Use::Off;
    if (PostPass() && screenCameras == 1 && cleared) use = NoteStill(*first);
    else still.Drop();
    if (use == StaticLayer::Use::Off) {
        // With one screen camera that clears, every pixel outside what is drawn holds its
        // background colour, which the pass leaves as it is: the output is cleared to that colour
        // and smoothed only around what was drawn.
        const bool boxed = PostPass() && screenCameras == 1 && cleared;
        phases.Mark(FramePhases::Setup);
        clearUnlessCleared(frame.fbo);
        changed.Clear(width, height);
        tracking = boxed;
        for (Camera* cam : cameras)
            if (!cam->targetTexture.Get()) DrawCamera(world, *cam, frame.fbo, Part::All);
        tracking = false;
        phases.Mark(FramePhases::Scene);
        if (boxed && !changed.whole()) {
            const Color b = first->backgroundColor;
            glBindFramebuffer(GL_FRAMEBUFFER, smoothedOut);
            glViewport(0, 0, width, height);
            glClearColor(b.r, b.g, b.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            smooth->Draw(frame.color, smoothedOut, width, height, &changed, flipSmoothed);
            stats.smoothedPixels = changed.Area();
        } else if (PostPass()) {
            smooth->Draw(frame.color, smoothedOut, width, height, nullptr, flipSmoothed);
            stats.smoothedPixels = static_cast<long long>(width) * height;
        } else {
            CopyOut(frame.fbo, out, width, height, flipRows);
        }
        phases.Mark(FramePhases::Smooth);
    } else {
        const GpuTarget& layer = still.layer();
        if (use == StaticLayer::Use::Build) {
            DrawCamera(world, *first, layer.fbo, Part::Still);
            smooth->Draw(layer.color, still.smoothed().fbo, width, height);
            stats.stillLayerDrawn = true;
        }
        // Where the rest will be drawn is known before it is: the frame needs the layer only there
        // and as far around as the smoothing pass reads (its other pixels are never read).
        changed.Clear(width, height);
        const Stats counted = stats;
        tracking = dry = true;
        DrawCamera(world, *first, frame.fbo, Part::Changed);
        tracking = dry = false;
        stats = counted;
        phases.Mark(FramePhases::Setup);
        // depth and stencil together: the attachment is then copied as memory, where depth alone
        // is drawn pixel by pixel (on the software rasteriser, 30 times the cost)
        constexpr GLbitfield kAll = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (changed.whole()) {
            Copy(layer.fbo, frame.fbo, width, height, kAll);
        } else {
            for (int i = 0; i < changed.size(); ++i) {
                const DirtyRects::Rect& r = changed[i];
                CopyRect(layer.fbo, frame.fbo, std::max(0, r.x0 - kChangedMargin), std::max(0, r.y0 - kChangedMargin),
                         std::min(width, r.x1 + kChangedMargin), std::min(height, r.y1 + kChangedMargin), kAll);
            }
        }
        phases.Mark(FramePhases::Copy);
        DrawCamera(world, *first, frame.fbo, Part::Changed);
        phases.Mark(FramePhases::Scene);
        CopyOut(still.smoothed().fbo, smoothedOut, width, height, flipSmoothed);
        phases.Mark(FramePhases::Copy);
        smooth->Draw(frame.color, smoothedOut, width, height, &changed, flipSmoothed);
        stats.smoothedPixels = changed.Area();
        phases.Mark(FramePhases::Smooth);
    }
    if (scaling) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
        glBlitFramebuffer(0, 0, width, height, 0, flipRows ? outH : 0, outW, flipRows ? 0 : outH, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        if (es) Discard(scaled.fbo);
        // labels over the scene are text: drawn at the output's size, over the scaled-up scene
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glViewport(0, 0, outW, outH);
        for (Camera* cam : cameras)
            if (!cam->targetTexture.Get()) DrawWorldCanvases(*cam, ViewProjection(*cam), false, false);
        phases.Mark(FramePhases::Scale);
    }
    canvasesAfterScaling = false;
    stats.sceneWidth = width, stats.sceneHeight = height;
    DrawScreenUi(world, out);
    phases.Mark(FramePhases::Ui, true);
    // shown: the own frame starts again from a clear or the still layer (a picture reads it, so
    // it is kept when drawn for one)
    if (es && toWindow) Discard(frame.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawn = true;
}

void SceneRenderer::Draw(World& world, int width, int height) {
    Impl& r = *impl_;
    if (!r.ok) return;
    world.RunBeforeDraw();  // what only the picture shows is set now, not in every step
    r.Frame(world, width, height, r.hasWindow);
    if (++r.framesSinceSweep >= kSweepInterval) {
        r.framesSinceSweep = 0;
        r.resources->Sweep();
    }
}

bool SceneRenderer::ReadPixels(Texture2D& out) const {
    Impl& r = *impl_;
    if (!r.ok || !r.drawn) return false;
    if (r.drewToWindow) {
        // The last frame went to the window (and may have been shown since): the same frame is
        // drawn again into the renderer's own, where it can be read.
        Stats shown = r.stats;
        r.Frame(*r.lastWorld, r.lastWidth, r.lastHeight, false);
        r.drewToWindow = true;
        r.stats = shown;
    }
    out.width = r.outWidth;
    out.height = r.outHeight;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.PictureFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ++out.version;
    return true;
}

bool SceneRenderer::Screenshot(const std::string& path) const {
    Texture2D shot;
    if (!ReadPixels(shot)) {
        Log::Error("screenshot " + path + ": nothing has been drawn yet");
        return false;
    }
    for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;  // the window shows no transparency
    return PngCodec::Write(path, shot);
}

void SceneRenderer::SetSceneScale(float scale) { impl_->askedScale = scale > 0 ? scale : 0; }
