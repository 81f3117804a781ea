// Where a drawn frame's processor time goes, stage by stage, for whoever tunes the renderer: with
// SALON_FRAME_PHASES set in the environment each stage's GL work is finished (glFinish) before the
// next starts, the whole process's CPU time (every thread, a software rasteriser's included) is
// added to the stage, and every 300 frames one line goes to standard error:
//   FRAMEPHASES frames=300 between=... setup=... copy=... scene=... smooth=... scale=... ui=...
// in milliseconds a frame. Finishing each stage keeps the rasteriser from drawing while the next
// is prepared, so the stages add up to a little more than a frame without it. Off (the default),
// a mark costs one test.
#pragma once

class FramePhases {
public:
    enum Phase {
        Between,  // from the end of the last frame's drawing: the game's step, the swap, the wait
        Setup,    // the world gathered, render-texture cameras, the still layer drawn when it is
        Copy,     // the still layer into the frame and its smoothed copy into the output
        Scene,    // the screen cameras' meshes, particles, lines and world-space canvases
        Smooth,   // the edge-smoothing pass (or the plain copy out)
        Scale,    // a scaled scene's scale-up and the labels drawn over it
        Ui,       // the screen canvases
        kCount
    };
    FramePhases();
    bool on() const { return on_; }
    // The time since the last mark goes to `phase`; the last stage of a frame ends it.
    void Mark(Phase phase, bool endsFrame = false);

private:
    bool on_ = false;
    double last_ = -1;
    double sums_[kCount] = {};
    int frames_ = 0;
};
