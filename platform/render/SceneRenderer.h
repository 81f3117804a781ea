// Draws a world with OpenGL 3.3 core: what its cameras see, then its screen-space UI canvases.
//
// Per frame, cameras drawing into render textures come first (in increasing depth), then the
// cameras drawing to the screen (in increasing depth), then every screen-space canvas on top.
// A camera clears as its clear flags say (the skybox is its background colour) and draws the
// layers in its culling mask:
//   - meshes (MeshFilter + MeshRenderer, SkinnedMeshRenderer) with their first material: main
//     colour ("_Color", times "_BaseColor" where the material has one), main texture ("_MainTex"), lit by up
//     to four lights (directional, point; spots count as points) with a simple diffuse term plus a
//     constant ambient. Shaders named "Unlit/...", "UI/..." or "Particles/..." are drawn unlit,
//     and so is everything in a world without any light. A material is blended when its main
//     colour's alpha is below 1, its render queue is 3000 or above, or its "_RenderingMode" is
//     Fade (2) or Transparent (3); blended meshes are drawn after the opaque ones, farthest first,
//     without writing depth unless "_ZWrite" is 1;
//   - world-space canvases (labels over the scene) and particle systems (camera-facing squares
//     of each particle's size and colour, the material's main texture or a soft dot);
//   - the debug lines of platform/render/DebugLines.h, in debug builds only.
// Screen-space canvases are laid out for the world's screen size (World::input().screenSize, the
// reference resolution scaled to it) and drawn in sorting order, then hierarchy order: images
// (sprite or plain colour, simple or filled), raw images (textures and render textures) and text
// labels, each times the alpha of its canvas groups. Text uses DejaVu Sans.
//
// Edges are smoothed: on a graphics card the picture is drawn with 4 samples a pixel and resolved
// into the window (or the renderer's own frame); on a software rasteriser (where that costs several
// times the frame), or where the driver refuses it (one log line), the scene is drawn into the
// renderer's own frame and a post pass writes it smoothed into the window (or the picture that
// ReadPixels and Screenshot read), and the screen canvases are drawn over that. On desktop GL the
// renderer's own frames on that path hold their rows top first and their bytes blue first, as a
// window does, so that the finished scene goes into the window as a copy of memory; what writes
// the picture out turns the rows back.
// On the post-pass path, with one screen camera that clears, the parts of the picture that stay
// unchanged are kept (platform/render/StaticLayer): opaque mesh slots unchanged for a few frames
// under an unchanged view are drawn once into a layer of their own, smoothed once; a frame starts
// from a copy of it, draws the rest over it, and smooths again only around what it drew. Any change
// to a kept slot or to the view shows in the next frame. A picture of a frame that went to the
// window is the last world drawn again offscreen.
// Textures and meshes are uploaded once and kept while their objects live (a texture again when
// its version changes, a mesh when its array sizes change); a steady frame allocates nothing.
//
// Needs a current GL 3.3 core context (GameWindow::Open) for its whole life.
#pragma once
#include <memory>
#include <string>

class Texture2D;
class World;

class SceneRenderer {
public:
    // frameSamples: samples a pixel of the frame; 0 picks by the driver (4 on a graphics card, the
    // post pass on a software rasteriser), 1 always the post pass.
    explicit SceneRenderer(int frameSamples = 0);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Whether the GL objects could be made (shaders, font); false after a logged failure, and
    // Draw then does nothing.
    bool ok() const;

    // Draws one frame of `world` at width × height pixels.
    void Draw(World& world, int width, int height);
    // The scene's pixels per output pixel along each side where the post pass smooths (a software
    // rasteriser): 0 (the default) draws at the output's size on desktop GL, and on GL ES up to
    // about 720 × 1280 scene pixels, scaling a bigger output up to its size with the UI drawn at
    // full size; 1 always draws at the output's size.
    void SetSceneScale(float scale);

    // The last drawn frame as a PNG file (opaque); false with a log line when nothing was drawn or
    // the file cannot be written.
    bool Screenshot(const std::string& path) const;
    // The last drawn frame's pixels (RGBA8, rows bottom to top); false when nothing was drawn.
    bool ReadPixels(Texture2D& out) const;

    // What the last frame drew, for benchmarks and diagnostics.
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int uiElements = 0;
        int particles = 0;
        int lines = 0;
        int stillMeshes = 0;          // mesh slots shown from the still layer, not drawn again
        bool stillLayerDrawn = false; // the still layer was drawn (and smoothed) afresh
        long long smoothedPixels = 0; // pixels the edge-smoothing pass ran over
        int sceneWidth = 0, sceneHeight = 0;  // the scene's pixels on the post-pass path
    };
    const Stats& stats() const;
    // Samples a pixel of the last drawn frame: 4 when multisampled, else 1.
    int samplesPerPixel() const;
    // How the last drawn frame's edges were smoothed.
    enum class EdgeSmoothing { None, Multisample, PostPass };
    EdgeSmoothing edgeSmoothing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
