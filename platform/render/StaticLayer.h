// The still part of the main camera's picture, kept from frame to frame. An opaque mesh slot whose
// drawing has not changed for a while (same mesh and version, world matrix, colour, texture and
// its version, queue, layer; same camera, lights and frame size) is drawn once into a colour +
// depth frame of its own, which is also smoothed once; each frame then starts from a copy of that
// layer and draws only the rest, and the edge-smoothing pass runs only around what it drew.
//
// Each frame: Begin with the hash of the view, Note every mesh slot the camera draws (its key
// names the renderer's slot, its state hashes everything its pixels depend on), then Decide:
//   - Reuse: the layer holds exactly the kept slots as they are now; Kept(slot) says which to skip;
//   - Build: draw the slots Kept() names into the layer now (something kept changed or vanished,
//     or slots came to rest since the layer was drawn);
//   - Off: draw everything (the view is moving, or nothing is still).
// A slot that changes after it was kept waits twice as long before it is kept again (up to about
// twenty seconds), so a part that moves now and then does not redraw the layer every time.
// Needs the current GL context for its frames.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/render/GlResources.h"

class StaticLayer {
public:
    // What the layer knows of one mesh slot (its own bookkeeping).
    struct Slot {
        uint64_t state = 0;
        int still = 0;      // frames in a row with this state
        int seen = -1;      // frame it was last noted in
        int evictions = 0;  // times it changed while kept
        bool keepable = false;
        bool kept = false;
    };
    enum class Use { Off, Build, Reuse };

    StaticLayer() = default;
    ~StaticLayer();
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;

    void Begin(uint64_t view, int width, int height);
    // `keepable`: opaque and writing depth (drawn in any order with the same result).
    Slot* Note(uint64_t key, uint64_t state, bool keepable);
    Use Decide();
    // Whether the slot is in the layer this frame (false when the layer is off).
    bool Kept(const Slot* slot) const;
    // Forgets the layer (the next frame decides afresh); its frames are kept for reuse.
    void Drop();

    // The layer's colour + depth frame and its smoothed colour, made or resized at Build.
    const GpuTarget& layer() const { return layer_; }
    const GpuTarget& smoothed() const { return smoothed_; }
    int keptCount() const { return kept_; }

private:
    bool Resting(const Slot& s) const;
    std::unordered_map<uint64_t, Slot> slots_;
    GpuTarget layer_, smoothed_;
    uint64_t view_ = 0, builtView_ = 0;
    int width_ = 0, height_ = 0, builtWidth_ = 0, builtHeight_ = 0;
    int frame_ = 0, viewStill_ = 0, sinceBuild_ = 0;
    int kept_ = 0, keptSeen_ = 0, resting_ = 0, joining_ = 0;
    bool built_ = false, keptChanged_ = false;
    Use use_ = Use::Off;
};
