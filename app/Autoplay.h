// `--autoplay`: the bot (app/Bot.h) plays a strategy, by default the cheapest affordable upgrade
// with a tap every 0.25 s, with a progress line while it runs and a summary at the end naming the
// strategy, the purchases and when the second, third and fourth guest arrived and the purse filled.
#pragma once
#include <string>

#include "app/Bot.h"

class World;

class Autoplay {
public:
    Autoplay(World& world, bool progressLine, const Strategy& strategy = Strategies().front());
    // The bot's turn after a frame.
    void AfterFrame();
    // The summary printed at the end of the run.
    std::string Summary() const;
    void EndProgressLine();

private:
    void Progress();

    World& world_;
    bool progressLine_;
    Bot bot_;
    double nextLine_ = 0;
};
