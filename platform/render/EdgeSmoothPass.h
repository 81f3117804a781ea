// Smooths the edges of a drawn frame after the fact, where multisampling costs too much (a
// software rasteriser): one full-screen pass that finds the local edge direction from the
// luminance of the neighbouring pixels and blends along it (the fast approximate method). It takes
// the place of the copy of the finished frame to the window (so it costs a window no extra pass),
// and a picture read back (screenshots) goes through it on the way. Needs the current GL context.
#pragma once
#include <memory>
#include <string>

class DirtyRects;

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
    // window's), which is left bound; with `only`, just inside its rectangles (the rest of the
    // target is left as it is). `flipRows`: the source holds its rows the other way up (top row
    // first), and the target gets them the right way up; `only` counts the source's rows.
    void Draw(unsigned sourceTexture, unsigned targetFbo, int width, int height, const DirtyRects* only = nullptr,
              bool flipRows = false);
    // Pixels around a changed one whose smoothed value may change with it: the farthest tap lies 4
    // pixels along the edge, and its filtered read takes in the next pixel.
    static constexpr int kReach = 5;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
