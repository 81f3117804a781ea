// The parts of a frame that changed since its still layer was drawn, as a few pixel rectangles:
// a rectangle added over or near one already kept joins it, and past the limit the two whose union
// grows least are joined. `whole` stands for the whole frame (something whose extent is not known).
#pragma once

class DirtyRects {
public:
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels [x0, x1) × [y0, y1), from the lower-left corner
        long long Area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
    };
    static constexpr int kMax = 6;

    // Starts empty for a frame of width × height pixels.
    void Clear(int width, int height);
    // Adds `r` grown by `margin` pixels on every side, clipped to the frame; empty ones are dropped.
    void Add(Rect r, int margin);
    void AddWhole();
    bool whole() const { return whole_; }
    int size() const { return count_; }
    const Rect& operator[](int i) const { return rects_[i]; }
    // Pixels covered (overlaps counted twice), for the statistics.
    long long Area() const;

private:
    void Join(int into, int from);
    Rect rects_[kMax + 1];
    int count_ = 0;
    int width_ = 0, height_ = 0;
    bool whole_ = false;
};
