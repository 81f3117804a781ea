// The economy report's player: a bot with a buying rule and a tapping habit. It plays as a finger
// would (pointer events between frames, like the autoplay bot) and notes what the report needs:
// samples of gold, gold earned and purchases over game time, and when each guest, each track's
// maximum and the purse's cap were first reached.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class World;

struct Strategy {
    enum class Buying {
        Cheapest,       // the cheapest upgrade on offer, as soon as it is affordable
        IncomePerGold,  // the upgrade adding the most income per gold of its price, waiting for it
    };
    std::string name;
    Buying buying = Buying::Cheapest;
    double tapEvery = 1;  // seconds of game time between taps on the salon; 0: never taps
};

// The strategies the report compares.
std::vector<Strategy> ReportStrategies();

struct ReportSample {
    double time = 0;     // game seconds
    double gold = 0;     // the purse
    double earned = 0;   // every gold credited so far (the purse plus what purchases took)
    int purchases = 0;
    int guests = 0;
};

struct ReportMilestones {
    // game seconds when first reached, -1 never; guests[g] for g guests (guests[1] is the start)
    std::array<double, 5> guestAt{-1, -1, -1, -1, -1};
    std::array<double, 5> spentToGuest{-1, -1, -1, -1, -1};      // gold paid in all until then
    std::array<int, 5> purchasesToGuest{-1, -1, -1, -1, -1};
    std::array<double, 3> trackMaxAt{-1, -1, -1};  // hair, speed, income: first shown at maximum
    double capAt = -1;                             // the purse at 2,147,483,647
};

class ReportBot {
public:
    ReportBot(World& world, Strategy strategy, double sampleEvery);
    // The bot's turn after a frame.
    void AfterFrame();

    const Strategy& strategy() const { return strategy_; }
    const std::vector<ReportSample>& samples() const { return samples_; }
    const ReportMilestones& milestones() const { return milestones_; }
    int purchases() const { return purchases_; }
    double spent() const { return spent_; }

private:
    struct Levels {
        int hair = 0, speed = 0, income = 0, guests = 0;
        int hairPrice = 0, speedPrice = 0, incomePrice = 0, guestPrice = 0;
    };
    Levels Read() const;
    void Account(const Levels& now);
    void Note(double now, const Levels& levels);
    void Press(Vector2 at);
    // The track the buying rule wants now ("" for none).
    std::string Choice() const;

    World& world_;
    Strategy strategy_;
    double sampleEvery_;
    double nextSample_ = 0, nextTap_ = 0, nextBuy_ = 0;
    bool releasePending_ = false;
    Vector2 pressedAt_;
    Levels last_;
    bool haveLast_ = false;
    int purchases_ = 0;
    double spent_ = 0;
    std::vector<ReportSample> samples_;
    ReportMilestones milestones_;
};
