// The bot that plays the salon, for `--autoplay` and for the economy report: a named strategy (a
// buying rule and a tapping habit) played as a finger would, by queuing pointer events between
// frames. It taps start, taps the salon to speed the guests up and buys by its rule, and notes what
// the summary and the report need: when each guest, each track's maximum and the purse's cap were
// first reached, and (when asked) samples of gold, gold earned and purchases over game time.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/GameProbe.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

class GameManager;
class World;

struct Strategy {
    enum class Buying {
        CheapestAffordable,  // the cheapest upgrade it can pay for now
        Cheapest,            // the cheapest upgrade on offer, waiting until it is affordable
        IncomePerGold,       // the upgrade adding the most income per gold of its price, waiting for it
    };
    std::string key;   // what `--strategy` takes
    std::string name;  // what the summary and the report show: the buying rule and the tap rate
    Buying buying = Buying::Cheapest;
    double tapEvery = 1;  // seconds of game time between taps on the salon; 0: never taps
};

// Every strategy, `--autoplay`'s default first.
const std::vector<Strategy>& Strategies();
// The strategy with that key, or null.
const Strategy* FindStrategy(const std::string& key);
// The keys, ", "-separated, for messages.
std::string StrategyKeys();
// The strategies the report compares.
std::vector<Strategy> ReportStrategies();

// A milestone's game time as the summary and the report print it, rounded to the nearest second:
// "45 s", "3m31s"; "-" when it was not reached.
std::string MilestoneTime(double seconds);

struct BotSample {
    double time = 0;     // game seconds
    double gold = 0;     // the purse
    double earned = 0;   // every gold credited so far (the purse plus what purchases took)
    int purchases = 0;
    int guests = 0;
};

struct BotMilestones {
    // game seconds when first reached, -1 never; guestAt[g] for g guests (guestAt[1] is the start)
    std::array<double, 5> guestAt{-1, -1, -1, -1, -1};
    std::array<double, 5> spentToGuest{-1, -1, -1, -1, -1};  // gold paid in all until then
    std::array<int, 5> purchasesToGuest{-1, -1, -1, -1, -1};
    std::array<double, 3> trackMaxAt{-1, -1, -1};  // hair, speed, income: first at maximum (shown or the manager's)
    double capAt = -1;                             // the purse at 2,147,483,647
};

class Bot {
public:
    // `sampleEvery`: game seconds between samples; 0 keeps none.
    Bot(World& world, Strategy strategy, double sampleEvery = 0);
    // The bot's turn after a frame.
    void AfterFrame();

    const Strategy& strategy() const { return strategy_; }
    const std::vector<BotSample>& samples() const { return samples_; }
    const BotMilestones& milestones() const { return milestones_; }
    int purchases() const { return purchases_; }
    double spent() const { return spent_; }

private:
    struct Levels {
        int hair = 0, speed = 0, income = 0, guests = 0;
        int hairPrice = 0, speedPrice = 0, incomePrice = 0, guestPrice = 0;
        std::array<int, 3> maximum{10, 10, 10};  // the game manager's maximum of each track
    };
    // Whether track t (hair, speed, income; the guest never) is at its maximum: nothing more to buy.
    bool Done(size_t t) const;
    // The game manager, asked for again only once the one found is gone: while it lives it stays the
    // one its Instance() names (the first registered keeps the place), and this is read every frame.
    GameManager* Manager() const;
    Levels Read() const;
    void Account(const Levels& now);
    void Note(double now, const Levels& levels);
    void Press(Vector2 at);
    // The upgrade the buying rule wants now, from the screen's current views; null for none.
    const GameProbe::UpgradeView* Choice() const;

    World& world_;
    mutable Ref<GameManager> manager_;
    Strategy strategy_;
    double sampleEvery_;
    double nextSample_ = 0, nextTap_ = 0, nextBuy_ = 0;
    bool releasePending_ = false;
    Vector2 pressedAt_;
    Levels last_;
    bool haveLast_ = false;
    int purchases_ = 0;
    double spent_ = 0;
    std::vector<GameProbe::UpgradeView> views_;  // the upgrade screen as last read, kept between reads
    bool viewsRead_ = false;                     // views_ is this frame's
    std::vector<BotSample> samples_;
    BotMilestones milestones_;
};
