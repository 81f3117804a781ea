/*
 * Turns the salon's typed commands into clicks and game calls on the world the driver holds at
 * that moment. Arguments are checked first, and a bad line ends in Fail before the game is
 * touched. Tap and buy then go through the base console's clicking, while gold and level call
 * GameProbe and pass on the reason it gives when it cannot act.
 */
#include "app/SalonConsole.h"

#include <climits>

#include "app/GameProbe.h"
#include "platform/object/World.h"
#include "runner/FrameDriver.h"

SalonConsole::SalonConsole(FrameDriver& driver) : Console(driver, "salon") {
    Register("tap", &SalonConsole::Tap, "tap start | tap salon",
             "the salon: a tap on the main menu's start button or on the salon");
    Register("buy", &SalonConsole::Buy, "buy hair|speed|income|guest", "the salon: a click on that upgrade button");
    Register("gold", &SalonConsole::Gold, "gold N", "the salon: adds N gold (a negative N takes gold away)");
    Register("level", &SalonConsole::Level, "level win | level fail",
             "the level's pass or fail signal, sent through its origin scene");
    // a click on an upgrade button that the game refuses says why
    watchClick = [this](GameObject* widget) -> std::function<std::string()> {
        // The picture is taken before the click and copied into the returned check, which runs
        // later: once the click has been handled, the state it started from can no longer be read
        // from the world.
        GameProbe::Purchase before = GameProbe::BeforeClick(this->driver().world(), widget);
        return [this, before] { return GameProbe::RefusalAfterClick(this->driver().world(), before); };
    };
}

void SalonConsole::Tap(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        Fail("tap needs one place: tap start | tap salon");
        return;
    }
    World& world = driver().world();
    if (args[0] == "start") {
        Click(GameProbe::StartButton(world), "the \"TapToStart\" button", "tap start");
    } else if (args[0] == "salon") {
        ClickAt(GameProbe::EmptySalonSpot(world));
    } else {
        Fail("tap: unknown place \"" + args[0] + "\" (start or salon)");
    }
}

void SalonConsole::Buy(const std::vector<std::string>& args) {
    static const char* const tracks[] = {"hair", "speed", "income", "guest"};
    if (args.size() != 1) {
        Fail("buy needs one upgrade: buy hair | speed | income | guest");
        return;
    }
    for (const char* t : tracks)
        if (args[0] == t) {
            // The matched name both finds the button and builds the command text; returning here
            // keeps the unknown-upgrade message for names that matched no track.
            Click(GameProbe::UpgradeButton(driver().world(), t), "the \"" + args[0] + "\" upgrade button",
                  "buy " + args[0]);
            return;
        }
    Fail("buy: unknown upgrade \"" + args[0] + "\" (hair, speed, income or guest)");
}

void SalonConsole::Gold(const std::vector<std::string>& args) {
    long long amount = 0;
    if (args.size() != 1 || !ParseInt(args[0], amount)) {
        Fail("gold needs a whole number: gold N");
        return;
    }
    // The amount is read as a long long so that 3000000000 can be refused here, above INT_MAX
    // (2147483647), instead of being changed by the cast to int below.
    if (amount < INT_MIN || amount > INT_MAX) {
        Fail("gold: " + args[0] + " is outside the purse's range (" + std::to_string(INT_MIN) + " to " +
             std::to_string(INT_MAX) + ")");
        return;
    }
    std::string why;
    if (!GameProbe::AddGold(driver().world(), static_cast<int>(amount), why)) Fail("gold: " + why);
}

void SalonConsole::Level(const std::vector<std::string>& args) {
    // Stays null for a wrong number of arguments as well as for an unknown word, so one test
    // covers both.
    const char* signal = nullptr;
    if (args.size() == 1 && args[0] == "win") signal = "Success";
    if (args.size() == 1 && args[0] == "fail") signal = "Fail";
    if (!signal) {
        Fail("level needs win or fail: level win | level fail");
        return;
    }
    std::string why;
    if (!GameProbe::SignalLevel(driver().world(), signal, why)) {
        Fail("level " + args[0] + ": " + why);
        return;
    }
    // Reached only once the signal was sent; a refused command returns earlier and runs no frame.
    driver().Frame();
}
