// The frame the scene is drawn into with several samples a pixel, resolved into the renderer's
// plain frame at the end: edges come out smooth. Made at the first Resize; when the driver
// refuses it (no multisampled framebuffers, or fewer samples than asked), one log line says so and
// `active()` stays false: the renderer then draws straight into its plain frame, edges unsmoothed.
// Needs the current GL context.
#pragma once

class MultisampleFrame {
public:
    // Samples a pixel asked for; 0 or 1 turns smoothing off without a log line.
    explicit MultisampleFrame(int samples);
    ~MultisampleFrame();
    MultisampleFrame(const MultisampleFrame&) = delete;
    MultisampleFrame& operator=(const MultisampleFrame&) = delete;

    // Makes or resizes the colour + depth buffers; false (and from then on inactive) when the
    // driver refuses them.
    bool Resize(int width, int height);
    bool active() const { return fbo_ != 0 && !refused_; }
    int samples() const { return active() ? samples_ : 1; }
    unsigned fbo() const { return fbo_; }
    // Averages the samples into `targetFbo` (same size).
    void ResolveInto(unsigned targetFbo) const;

private:
    void Release();
    int samples_;
    bool refused_ = false;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
