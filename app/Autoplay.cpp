#include "app/Autoplay.h"

#include <chrono>
#include <climits>
#include <string>

#include "app/GameProbe.h"
#include "platform/World.h"

namespace {
constexpr double kTapEvery = 0.25;  // seconds of game time between speed-up taps
constexpr double kBuyEvery = 0.5;

std::string Seconds(double t) {
    if (t < 0) return "not reached";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f s", t);
    return buf;
}
}  // namespace

Autoplay::Autoplay(World& world, bool progressLine) : world_(world), progressLine_(progressLine) {}

void Autoplay::Press(Vector2 at) {
    world_.input().QueuePointerMove(at);
    world_.input().QueuePointerDown(at);
    pressedAt_ = at;
    releasePending_ = true;
}

void Autoplay::AfterFrame() {
    const double now = world_.unscaledTime;
    int guests = GameProbe::GuestCount(world_);
    for (int g = 1; g <= guests && g <= 4; ++g)
        if (guestAt_[g] < 0) guestAt_[g] = now;
    if (capAt_ < 0 && GameProbe::Gold(world_) == INT_MAX) capAt_ = now;
    if (progressLine_) Progress();

    // A press is released in the next frame, so the widget under it sees a whole click.
    if (releasePending_) {
        world_.input().QueuePointerUp(pressedAt_);
        releasePending_ = false;
        return;
    }
    Vector2 centre;
    if (GameObject* start = GameProbe::StartButton(world_); start && GameProbe::ScreenCentre(start, centre)) {
        Press(centre);
        return;
    }
    if (now >= nextBuy_) {
        nextBuy_ = now + kBuyEvery;
        const GameProbe::UpgradeView* best = nullptr;
        GameProbe::Upgrades(world_, views_);
        for (const auto& v : views_)
            if (v.shown && v.clickable && !v.max && (!best || v.price < best->price)) best = &v;
        if (best && GameProbe::ScreenCentre(GameProbe::UpgradeButton(world_, best->track), centre)) {
            ++purchases_;
            Press(centre);
            return;
        }
    }
    if (now >= nextTap_ && GameProbe::Started(world_)) {
        nextTap_ = now + kTapEvery;
        Press(GameProbe::EmptySalonSpot(world_));
    }
}

void Autoplay::Progress() {
    // At most five lines a second of wall time, so the display never slows a fast run.
    using Clock = std::chrono::steady_clock;
    double wall = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (wall < nextLine_) return;
    nextLine_ = wall + 0.2;
    std::fprintf(stderr, "\r%7.0f s  gold %11d  guests %d  purchases %d   ", world_.unscaledTime,
                 GameProbe::Gold(world_), GameProbe::GuestCount(world_), purchases_);
    std::fflush(stderr);
}

void Autoplay::EndProgressLine() {
    if (progressLine_) std::fprintf(stderr, "\n");
}

std::string Autoplay::Summary() const {
    std::string s = "autoplay: " + Seconds(world_.unscaledTime) + " of game time, " + std::to_string(purchases_) +
                    " purchases, gold " + std::to_string(GameProbe::Gold(world_)) + "\n";
    s += "  second guest: " + Seconds(guestAt_[2]) + "\n";
    s += "  third guest:  " + Seconds(guestAt_[3]) + "\n";
    s += "  fourth guest: " + Seconds(guestAt_[4]) + "\n";
    s += "  gold cap (2147483647): " + Seconds(capAt_) + "\n";
    return s;
}
