#include "platform/render/StaticLayer.h"

#include <algorithm>
#include <iterator>

namespace {
// Frames a slot (and the view) must stay unchanged before it is kept in the layer (a third of a
// second): long enough that a part in motion (a tween, a growing strand) is not drawn into the
// layer between its steps.
constexpr int kStillFrames = 20;
// A slot that changed while kept waits this many times longer for each time, at most 2^6.
constexpr int kMostEvictions = 6;
// Slots that came to rest join the layer at most this often (frames, two seconds): each build draws
// the layer and smooths it whole, about the cost of a frame without it (in the salon, joining every
// half second cost about a tenth more CPU a frame).
constexpr int kFramesBetweenJoins = 120;
// Slots not noted for this many frames are forgotten.
constexpr int kForgetFrames = 600;
}  // namespace

StaticLayer::~StaticLayer() {
    GlResources::Release(layer_);
    GlResources::Release(smoothed_);
}

bool StaticLayer::Resting(const Slot& s) const {
    return s.keepable && s.still >= (kStillFrames << std::min(s.evictions, kMostEvictions));
}

void StaticLayer::Begin(uint64_t view, int width, int height) {
    ++frame_;
    ++sinceBuild_;
    bool same = view == view_ && width == width_ && height == height_;
    viewStill_ = same ? viewStill_ + 1 : 0;
    view_ = view;
    width_ = width;
    height_ = height;
    keptSeen_ = 0;
    resting_ = 0;
    joining_ = 0;
    keptChanged_ = false;
    if (frame_ % kForgetFrames == 0)
        for (auto it = slots_.begin(); it != slots_.end();)
            it = frame_ - it->second.seen > kForgetFrames && !it->second.kept ? slots_.erase(it) : std::next(it);
}

StaticLayer::Slot* StaticLayer::Note(uint64_t key, uint64_t state, bool keepable) {
    Slot& s = slots_[key];
    if (s.seen == frame_) keepable = false;  // the same key twice in a frame: keep neither
    if (s.state != state || s.seen != frame_ - 1) {
        if (s.kept && s.seen >= 0) {
            keptChanged_ = true;
            ++s.evictions;
        }
        s.state = state;
        s.still = 0;
    } else {
        ++s.still;
    }
    s.seen = frame_;
    if (s.kept && !keepable) keptChanged_ = true;
    s.keepable = keepable;
    if (s.kept) ++keptSeen_;
    if (Resting(s)) {
        ++resting_;
        if (!s.kept) ++joining_;
    }
    return &s;
}

StaticLayer::Use StaticLayer::Decide() {
    bool valid = built_ && !keptChanged_ && keptSeen_ == kept_ && builtView_ == view_ && builtWidth_ == width_ &&
                 builtHeight_ == height_;
    bool canBuild = viewStill_ >= kStillFrames;
    if (valid) {
        use_ = joining_ > 0 && sinceBuild_ >= kFramesBetweenJoins ? Use::Build : Use::Reuse;
    } else if (canBuild && resting_ > 0) {
        use_ = Use::Build;
    } else {
        use_ = Use::Off;
    }
    if (use_ == Use::Build) {
        kept_ = 0;
        for (auto& [key, s] : slots_) {
            s.kept = s.seen == frame_ && Resting(s);
            kept_ += s.kept ? 1 : 0;
        }
        if (kept_ == 0) {
            use_ = Use::Off;
        } else {
            GlResources::Resize(layer_, width_, height_, true, true);
            GlResources::Resize(smoothed_, width_, height_, false, true);
            builtView_ = view_;
            builtWidth_ = width_;
            builtHeight_ = height_;
            sinceBuild_ = 0;
        }
    }
    if (use_ == Use::Off) Drop();
    else built_ = true;
    return use_;
}

bool StaticLayer::Kept(const Slot* slot) const { return use_ != Use::Off && slot && slot->kept; }

void StaticLayer::Drop() {
    if (built_ || kept_)
        for (auto& [key, s] : slots_) s.kept = false;
    built_ = false;
    kept_ = 0;
    use_ = Use::Off;
}
