#include "app/Autoplay.h"

#include <chrono>
#include <climits>
#include <string>

#include "app/GameProbe.h"
#include "platform/object/World.h"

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
    // What the summary reports, each noted once: nothing is asked once all of it is known.
    if (guestAt_[4] < 0) {
        int guests = GameProbe::GuestCount(world_);
        for (int g = 1; g <= guests && g <= 4; ++g)
            if (guestAt_[g] < 0) guestAt_[g] = now;
    }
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
    std::string s = "autoplay: " + std::to_string(purchases_) + " purchases; the purse holds " +
                    std::to_string(GameProbe::Gold(world_)) + " gold.\n";
    // "The second guest was bought at 211 s, the third at 395 s of game time; the fourth was not."
    static const char* ordinals[] = {"", "", "second", "third", "fourth"};
    std::string bought, missed;
    for (int g = 2; g <= 4; ++g) {
        if (guestAt_[g] < 0) {
            if (missed.empty()) missed = std::string("the ") + ordinals[g] + (g < 4 ? " and later guests were" : " was");
            continue;
        }
        bought += bought.empty() ? std::string("The ") + ordinals[g] + " guest was bought at "
                                 : std::string(", the ") + ordinals[g] + " at ";
        bought += Seconds(guestAt_[g]);
    }
    if (bought.empty())
        s += "  No guest was bought beyond the first.\n";
    else
        s += "  " + bought + " of game time" + (missed.empty() ? "." : "; " + missed + " not.") + "\n";
    s += capAt_ < 0 ? "  The purse did not reach its cap (2147483647).\n"
                    : "  The purse reached its cap (2147483647) at " + Seconds(capAt_) + " of game time.\n";
    return s;
}
