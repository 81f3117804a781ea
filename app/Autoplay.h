// A bot that plays: it taps start, taps the salon to speed the guests up, and buys the cheapest
// upgrade it can afford. It acts between frames by queuing pointer events, as a player's finger
// would, and notes when the second, third and fourth guest arrived and when the purse reached its cap.
#pragma once
#include <vector>

#include "app/GameProbe.h"
#include <cstdio>
#include <string>

#include "platform/math/Math.h"

class World;

class Autoplay {
public:
    explicit Autoplay(World& world, bool progressLine);
    // The bot's turn after a frame.
    void AfterFrame();
    // The summary printed at the end of the run.
    std::string Summary() const;
    void EndProgressLine();

private:
    void Press(Vector2 at);
    void Progress();

    World& world_;
    bool progressLine_;
    bool releasePending_ = false;
    Vector2 pressedAt_;
    std::vector<GameProbe::UpgradeView> views_;  // the upgrade scan's list, kept between scans
    double nextTap_ = 0, nextBuy_ = 0, nextLine_ = 0;
    double guestAt_[5] = {-1, -1, -1, -1, -1};  // game time each guest count was first reached
    double capAt_ = -1;
    int purchases_ = 0;
};
