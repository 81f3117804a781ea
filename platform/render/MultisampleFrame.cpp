/*
 * Keeps one framebuffer with multisampled colour and depth-stencil renderbuffers. Resize has to
 * return true before a frame is drawn into it, and ResolveInto then carries the colour to a plain
 * framebuffer. A refusal is remembered in refused_, so later Resize calls return false at once,
 * without asking the driver or logging again.
 */
#include "platform/render/MultisampleFrame.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/render/Gl.h"

// A count of 1 or less starts out refused, so Resize returns before it touches GL.
MultisampleFrame::MultisampleFrame(int samples) : samples_(samples), refused_(samples <= 1) {}

MultisampleFrame::~MultisampleFrame() { Release(); }

void MultisampleFrame::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make active() false and let a later Release, such as the destructor's, delete
    // nothing twice.
    fbo_ = color_ = depth_ = 0;
}

bool MultisampleFrame::Resize(int width, int height) {
    if (refused_) return false;
    if (fbo_ && width == width_ && height == height_) return true;
    int most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most < samples_) {
        Log::Warning("renderer: the driver offers " + std::to_string(most) + " samples a pixel, not " +
                     std::to_string(samples_) + "; edges are drawn without smoothing");
        refused_ = true;
        return false;
    }
    // The names are made once; a new size only gives the same renderbuffers new storage.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Running out of memory for the storage is reported through glGetError, so the completeness
    // check is not enough by itself.
    if (!complete || glGetError() != GL_NO_ERROR) {
        Log::Warning("renderer: the driver refuses a " + std::to_string(samples_) +
                     "-sample frame; edges are drawn without smoothing");
        Release();
        refused_ = true;
        return false;
    }
    // Recorded only on success, as the early return above trusts these to match the storage.
    width_ = width;
    height_ = height;
    return true;
}

void MultisampleFrame::ResolveInto(unsigned targetFbo) const {
    if (!active()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
    // Both rectangles are equal because a multisampled blit cannot scale. Depth is not carried
    // over.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
