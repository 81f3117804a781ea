// Smooths the edges of a drawn frame after the fact, where multisampling costs too much (a
// software rasteriser): one full-screen pass that finds the local edge direction from the
// luminance of the neighbouring pixels and blends along it (the fast approximate method). It takes
// the place of the copy of the finished frame to the window (so it costs a window no extra pass),
// and a picture read back (screenshots) goes through it on the way. Needs the current GL context.
#pragma once
#include <memory>
#include <string>

struct GpuTarget;

class EdgeSmoothPass {
public:
    EdgeSmoothPass();
    ~EdgeSmoothPass();
    EdgeSmoothPass(const EdgeSmoothPass&) = delete;
    EdgeSmoothPass& operator=(const EdgeSmoothPass&) = delete;

    // False (with the driver's message) when its shader could not be built.
    bool ok() const;
    const std::string& error() const;
    // Draws `sourceTexture` (width × height) smoothed into the framebuffer `targetFbo` (0: the
    // window's), which is left bound.
    void Draw(unsigned sourceTexture, unsigned targetFbo, int width, int height);
    // A scratch framebuffer of width × height to smooth into before reading pixels back.
    unsigned Scratch(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
