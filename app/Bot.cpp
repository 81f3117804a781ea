#include "app/Bot.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "platform/object/World.h"

namespace {
constexpr double kBuyEvery = 0.5;  // seconds of game time between looks at the upgrade screen
}  // namespace

const std::vector<Strategy>& Strategies() {
    using B = Strategy::Buying;
    static const std::vector<Strategy> all = {
        {"affordable", "cheapest affordable first, taps every 0.25 s", B::CheapestAffordable, 0.25},
        {"cheapest", "cheapest first, taps every second", B::Cheapest, 1},
        {"income", "income per gold, taps every second", B::IncomePerGold, 1},
        {"cheapest-idle", "cheapest first, never taps", B::Cheapest, 0},
        {"income-idle", "income per gold, never taps", B::IncomePerGold, 0},
    };
    return all;
}

const Strategy* FindStrategy(const std::string& key) {
    for (const Strategy& s : Strategies())
        if (s.key == key) return &s;
    return nullptr;
}

std::string StrategyKeys() {
    std::string keys;
    for (const Strategy& s : Strategies()) keys += (keys.empty() ? "" : ", ") + s.key;
    return keys;
}

std::vector<Strategy> ReportStrategies() { return {Strategies().begin() + 1, Strategies().end()}; }

std::string MilestoneTime(double t) {
    if (t < 0) return "-";
    const long long s = std::llround(t);
    char buf[32];
    if (s < 60) std::snprintf(buf, sizeof buf, "%lld s", s);
    else std::snprintf(buf, sizeof buf, "%lldm%02llds", s / 60, s % 60);
    return buf;
}

Bot::Bot(World& world, Strategy strategy, double sampleEvery)
    : world_(world), strategy_(std::move(strategy)), sampleEvery_(sampleEvery) {
    if (sampleEvery_ > 0) samples_.reserve(4096);
}

GameManager* Bot::Manager() const {
    if (GameManager* gm = manager_.Get()) return gm;
    GameManager* gm = GameManager::Instance();
    manager_ = gm;
    return gm;
}

Bot::Levels Bot::Read() const {
    Levels l;
    if (GameManager* gm = Manager()) {
        l = {gm->currentHairCount,         gm->currentGrowSpeedLevel,   gm->currentIncomeLevel,
             gm->currentGuestCount,        gm->currentAddHairLevelMoney, gm->currentUpGrowLevelMoney,
             gm->currentUpIncomeLevelMoney, gm->currentAddGuestMoney, {gm->hairMaxCount, gm->maxGrowSpeedLevel, gm->maxIncomeLevel}};
    }
    return l;
}

void Bot::Account(const Levels& now) {
    // What a purchase took is the price its track showed before it: a new guest (which resets the
    // other tracks), or one level more on a track.
    if (!haveLast_) return;
    if (now.guests > last_.guests) {
        spent_ += last_.guestPrice;
        ++purchases_;
        return;
    }
    if (now.hair > last_.hair) spent_ += last_.hairPrice, ++purchases_;
    if (now.speed > last_.speed) spent_ += last_.speedPrice, ++purchases_;
    if (now.income > last_.income) spent_ += last_.incomePrice, ++purchases_;
}

void Bot::Note(double now, const Levels& levels) {
    BotMilestones& m = milestones_;
    for (int g = 1; g <= levels.guests && g <= 4; ++g)
        if (m.guestAt[static_cast<size_t>(g)] < 0) {
            m.guestAt[static_cast<size_t>(g)] = now;
            m.spentToGuest[static_cast<size_t>(g)] = spent_;
            m.purchasesToGuest[static_cast<size_t>(g)] = purchases_;
        }
    // The screen is read only while a track's maximum is still to be seen.
    if (m.trackMaxAt[0] < 0 || m.trackMaxAt[1] < 0 || m.trackMaxAt[2] < 0) {
        GameProbe::Upgrades(world_, views_);
        viewsRead_ = true;
        for (size_t t = 0; t < 3 && t < views_.size(); ++t)
            if (Done(t) && m.trackMaxAt[t] < 0) m.trackMaxAt[t] = now;
    }
    const GameManager* gm = Manager();
    const int gold = gm ? gm->gold : 0;  // GameProbe::Gold, without a second look-up
    if (m.capAt < 0 && gold == INT_MAX) m.capAt = now;
    if (sampleEvery_ > 0 && now >= nextSample_) {
        nextSample_ = now + sampleEvery_;
        samples_.push_back({now, static_cast<double>(gold), static_cast<double>(gold) + spent_, purchases_, levels.guests});
    }
}

void Bot::Press(Vector2 at) {
    world_.input().QueuePointerMove(at);
    world_.input().QueuePointerDown(at);
    pressedAt_ = at;
    releasePending_ = true;
}

bool Bot::Done(size_t t) const {
    // The screen shows a track's maximum at level 10; the purchase refuses a step at the game
    // manager's own maximum for it, which a tuning may set lower.
    if (t >= views_.size()) return false;
    if (views_[t].max) return true;
    const int levels[] = {last_.hair, last_.speed, last_.income};
    return t < 3 && haveLast_ && levels[t] >= last_.maximum[t];
}

const GameProbe::UpgradeView* Bot::Choice() const {
    const GameProbe::UpgradeView* best = nullptr;
    switch (strategy_.buying) {
        case Strategy::Buying::CheapestAffordable:
            for (size_t t = 0; t < views_.size(); ++t)
                if (const auto& v = views_[t]; v.shown && v.clickable && !Done(t) && (!best || v.price < best->price)) best = &v;
            return best;
        case Strategy::Buying::Cheapest:
            for (size_t t = 0; t < views_.size(); ++t)
                if (const auto& v = views_[t]; v.shown && !Done(t) && (!best || v.price < best->price)) best = &v;
            return best;
        case Strategy::Buying::IncomePerGold: break;
    }
    GameManager* gm = Manager();
    if (!gm) return nullptr;
    // Income per second of the newest guest, as the bot reckons it: strands × gold per strand over
    // the grow time; an earlier guest earns the fixed full-head income. Seats multiply by 100.
    auto newest = [&](float strands, float perStrand, float growTime, int seat) {
        return growTime > 0 ? strands * perStrand / growTime * std::pow(100.f, static_cast<float>(seat - 1)) : 0.f;
    };
    const int g = gm->currentGuestCount;
    const float strands = static_cast<float>(gm->currentHairCount), per = gm->currentIncomeCount,
                grow = gm->currentGrowTime;
    const float base = newest(strands, per, grow, g);
    const float gains[] = {
        newest(strands + 1, per, grow, g) - base,
        newest(strands, per, grow - gm->growSpeedInterval, g) - base,
        newest(strands, per + gm->incomeInterval, grow, g) - base,
        // a new guest starts on the first-run tracks; the one before it earns the full-head income
        newest(static_cast<float>(gm->initHairCount), gm->incomeInterval * static_cast<float>(gm->initIncomeLevel),
               gm->initGrowTime - gm->growSpeedInterval * static_cast<float>(gm->initGrowSpeedLevel), g + 1) +
            gm->incomeInterval * static_cast<float>(gm->hairMaxCount) * 10.f * std::pow(100.f, static_cast<float>(g - 1)) /
                grow -
            base,
    };
    double bestValue = -1;
    for (size_t t = 0; t < views_.size() && t < 4; ++t) {
        const auto& v = views_[t];
        if (!v.shown || Done(t) || v.price <= 0) continue;
        double value = static_cast<double>(gains[t]) / static_cast<double>(v.price);
        if (value > bestValue) bestValue = value, best = &v;
    }
    return best;
}

void Bot::AfterFrame() {
    const double now = world_.unscaledTime;
    viewsRead_ = false;
    Levels levels = Read();
    Account(levels);
    last_ = levels;
    haveLast_ = true;
    Note(now, levels);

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
        if (!viewsRead_) GameProbe::Upgrades(world_, views_);
        const GameProbe::UpgradeView* best = Choice();
        if (best && best->clickable && GameProbe::ScreenCentre(GameProbe::UpgradeButton(world_, best->track), centre)) {
            Press(centre);
            return;
        }
    }
    if (strategy_.tapEvery > 0 && now >= nextTap_ && GameProbe::Started(world_)) {
        nextTap_ = now + strategy_.tapEvery;
        Press(GameProbe::EmptySalonSpot(world_));
    }
}
