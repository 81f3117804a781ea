// Smooths the edges of a drawn frame after the fact, where multisampling costs too much (a
// software rasteriser): one full-screen pass that finds the local edge direction from the
// luminance of the neighbouring pixels and blends along it (the fast approximate method), drawn
// into a scratch frame and copied back. Runs between the scene and the screen UI, whose text is
// already smooth. Needs the current GL context.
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
    // Smooths `frame` (colour texture + framebuffer of width × height) in place.
    void Apply(const GpuTarget& frame, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
