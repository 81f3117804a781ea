/*
 * Gives the bot its turn after a frame and reports on it twice: a progress line on stderr,
 * rewritten in place, and a summary text. Both read the gold from the world at the moment of the
 * call and the purchase count from the bot. The summary also turns the bot's milestones into
 * sentences, where a negative time means never reached.
 */
#include "app/Autoplay.h"

#include <chrono>
#include <cstdio>

#include "app/GameProbe.h"
#include "platform/object/World.h"

Autoplay::Autoplay(World& world, bool progressLine, const Strategy& strategy)
    : world_(world), progressLine_(progressLine), bot_(world, strategy) {}

void Autoplay::AfterFrame() {
    // The bot goes first, so the line already counts the purchases it has just accounted for.
    bot_.AfterFrame();
    if (progressLine_) Progress();
}

void Autoplay::Progress() {
    // At most five lines a second of wall time, so the display never slows a fast run.
    using Clock = std::chrono::steady_clock;
    double wall = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (wall < nextLine_) return;
    // Counted from now, not from the last due time, so a long frame is not followed by a burst of
    // lines.
    nextLine_ = wall + 0.2;
    std::fprintf(stderr, "\r%7.0f s  gold %11d  guests %d  purchases %d   ", world_.unscaledTime,
                 GameProbe::Gold(world_), GameProbe::GuestCount(world_), bot_.purchases());
    std::fflush(stderr);
}

void Autoplay::EndProgressLine() {
    if (progressLine_) std::fprintf(stderr, "\n");
}

std::string Autoplay::Summary() const {
    const Strategy& st = bot_.strategy();
    const BotMilestones& m = bot_.milestones();
    std::string s = "autoplay: " + std::to_string(bot_.purchases()) + " purchases; the purse holds " +
                    std::to_string(GameProbe::Gold(world_)) + " gold.\n";
    s += "  Strategy \"" + st.key + "\": " + st.name + ".\n";
    // "The second guest was bought at 3m31s, the third at 6m35s of game time; the fourth was not."
    static const char* ordinals[] = {"", "", "second", "third", "fourth"};
    // Only the first gap is noted: the bot fills guestAt from the lowest guest up, so after one
    // negative time the later ones are negative too. Times of 211, 395 and -1 give the sentence
    // quoted above.
    std::string bought, missed;
    for (size_t g = 2; g <= 4; ++g) {
        if (m.guestAt[g] < 0) {
            if (missed.empty()) missed = std::string("the ") + ordinals[g] + (g < 4 ? " and later guests were" : " was");
            continue;
        }
        bought += bought.empty() ? std::string("The ") + ordinals[g] + " guest was bought at "
                                 : std::string(", the ") + ordinals[g] + " at ";
        bought += MilestoneTime(m.guestAt[g]);
    }
    if (bought.empty())
        s += "  No guest was bought beyond the first.\n";
    else
        s += "  " + bought + " of game time" + (missed.empty() ? "." : "; " + missed + " not.") + "\n";
    s += m.capAt < 0 ? "  The purse did not reach its cap (2147483647).\n"
                     : "  The purse reached its cap (2147483647) at " + MilestoneTime(m.capAt) + " of game time.\n";
    return s;
}
