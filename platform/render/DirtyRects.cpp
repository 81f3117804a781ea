/*
 * Gathers the changed areas of a frame into at most kMax rectangles. Clear sets the frame size and
 * must come first, since Add clips to it. Each Add joins neighbours through Join until nothing is
 * near the new one, then merges one more pair if the limit is passed; AddWhole replaces everything
 * until the next Clear.
 */
#include "platform/render/DirtyRects.h"

#include <algorithm>

namespace {
// Rectangles this close are joined: two passes over neighbouring pieces cost more than one over
// the strip between them.
constexpr int kNear = 16;

DirtyRects::Rect Union(const DirtyRects::Rect& a, const DirtyRects::Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Near(const DirtyRects::Rect& a, const DirtyRects::Rect& b) {
    // Both axes must be close: with equal rows, a gap of 16 joins and 17 does not.
    return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear && b.y0 <= a.y1 + kNear;
}
}  // namespace

void DirtyRects::Clear(int width, int height) {
    count_ = 0;
    width_ = width;
    height_ = height;
    whole_ = false;
}

void DirtyRects::AddWhole() {
    whole_ = true;
    count_ = 1;
    rects_[0] = {0, 0, width_, height_};
}

void DirtyRects::Add(Rect r, int margin) {
    if (whole_) return;
    r = {std::max(0, r.x0 - margin), std::max(0, r.y0 - margin), std::min(width_, r.x1 + margin),
         std::min(height_, r.y1 + margin)};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
    // The array has one spare place, so a seventh rectangle fits until it is merged below.
    rects_[count_++] = r;
    // join the newest with whatever it now touches, again while the joined one grows into others
    for (int i = count_ - 1; i >= 0;) {
        int other = -1;
        for (int j = 0; j < count_; ++j)
            if (j != i && Near(rects_[i], rects_[j])) {
                other = j;
                break;
            }
        if (other < 0) break;
        // The lower place is kept because Join moves the last rectangle into the higher one.
        int keep = std::min(i, other);
        Join(keep, std::max(i, other));
        i = keep;
    }
    if (count_ <= kMax) return;
    int bestA = 0, bestB = 1;
    long long bestGrowth = -1;
    for (int a = 0; a < count_; ++a)
        for (int b = a + 1; b < count_; ++b) {
            // Pixels gained by joining: two 10 × 10 squares 100 apart in a row give 1200 - 200 =
            // 1000.
            long long growth = Union(rects_[a], rects_[b]).Area() - rects_[a].Area() - rects_[b].Area();
            if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
        }
    Join(bestA, bestB);
}

void DirtyRects::Join(int into, int from) {
    rects_[into] = Union(rects_[into], rects_[from]);
    rects_[from] = rects_[--count_];
}

long long DirtyRects::Area() const {
    long long a = 0;
    for (int i = 0; i < count_; ++i) a += rects_[i].Area();
    return a;
}
