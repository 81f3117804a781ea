/*
 * Turns text lines into actions on the running game. A line is cut at semicolons, each piece is
 * looked up in the shared CommandRunner and run there, and its handler clicks a widget, changes
 * gold, lets game time pass or prints the state. The registered handlers hold no console of their
 * own: they reach the one at work through gRunning, which RunPiece sets around the call. Handlers
 * return nothing, so a refusal travels back through ok_, which Fail clears.
 */
#include "app/Console.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/FrameDriver.h"
#include "app/GameProbe.h"
#include "kit/services/CommandRunner.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {
// The kit's runner is one per process; its handlers reach the console that runs the line.
Console* gRunning = nullptr;

const char* kKnown = "tap, buy, gold, wait, state, screenshot";

// Splits at whitespace of any length, so a blank text gives an empty list.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// The whole text has to be the number: for "12x" the parse stops at the x, p is not end, and the
// text is refused. An empty text, a leading plus sign and a value too large for T are refused too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

Console::Console(FrameDriver& driver) : driver_(driver) {
    // The runner outlives a single console, so the commands are registered once per process. Later
    // consoles share them, which is why a route captures a member function and not a console.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto route = [](void (Console::*fn)(const std::vector<std::string>&)) {
        return [fn](const std::vector<std::string>& args) {
            if (gRunning) (gRunning->*fn)(args);
        };
    };
    CommandRunner& runner = CommandRunner::Instance();
    runner.RegisterCommand("tap", route(&Console::Tap));
    runner.RegisterCommand("buy", route(&Console::Buy));
    runner.RegisterCommand("gold", route(&Console::Gold));
    runner.RegisterCommand("wait", route(&Console::Wait));
    runner.RegisterCommand("state", route(&Console::State));
    runner.RegisterCommand("screenshot", route(&Console::Shot));
}

bool Console::Run(const std::string& line) {
    bool all = true;
    std::string piece;
    std::istringstream in(line);
    bool any = false;
    while (std::getline(in, piece, ';')) {
        // Blank pieces are skipped, so "tap start;" is one command, while a line of nothing but
        // blanks and semicolons fails below.
        if (Words(piece).empty()) continue;
        any = true;
        // RunPiece stands left of the && so that a piece still runs after an earlier one has
        // failed.
        all = RunPiece(piece) && all;
    }
    if (!any) return Fail("empty command line");
    return all;
}

bool Console::RunPiece(const std::string& piece) {
    std::vector<std::string> words = Words(piece);
    // words[0] exists because Run passes on no blank piece.
    if (!CommandRunner::Instance().HasCommand(words[0]))
        return Fail("unknown command \"" + words[0] + "\" (known: " + kKnown + ")");
    // Set before the handler runs: a handler that never calls Fail counts as a success.
    ok_ = true;
    // The previous console is put back afterwards, so a handler that runs a line on another
    // console does not leave gRunning pointing there.
    Console* outer = gRunning;
    gRunning = this;
    // Blanks collapsed, so that "wait  2" reaches the runner as "wait 2".
    bool ran = CommandRunner::Instance().RunSingleCommand(Joined(words));
    gRunning = outer;
    if (!ran) return Fail("\"" + Joined(words) + "\" could not be run");
    return ok_;
}

bool Console::Fail(const std::string& message) {
    std::fprintf(stderr, "salon: %s\n", message.c_str());
    ++failures_;
    ok_ = false;
    return false;
}

// Press and release are queued for two separate frames, so the game sees the pointer held in
// between. False without a message means the run ended in the press frame; the release is then not
// queued.
bool Console::Click(GameObject* widget, const std::string& what) {
    Vector2 at;
    if (!widget || !GameProbe::ScreenCentre(widget, at)) return Fail(what + " is not on the screen now");
    World& world = driver_.world();
    world.input().QueuePointerMove(at);
    world.input().QueuePointerDown(at);
    if (!driver_.Frame()) return false;
    world.input().QueuePointerUp(at);
    driver_.Frame();
    return true;
}

void Console::Tap(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        Fail("tap needs one place: tap start | tap salon");
        return;
    }
    World& world = driver_.world();
    if (args[0] == "start") {
        Click(GameProbe::StartButton(world), "the \"TapToStart\" button");
    } else if (args[0] == "salon") {
        // Looked up once, so that the release lands where the press did even if the first frame
        // moves the widgets.
        Vector2 at = GameProbe::EmptySalonSpot(world);
        world.input().QueuePointerMove(at);
        world.input().QueuePointerDown(at);
        if (!driver_.Frame()) return;
        world.input().QueuePointerUp(at);
        driver_.Frame();
    } else {
        Fail("tap: unknown place \"" + args[0] + "\" (start or salon)");
    }
}

void Console::Buy(const std::vector<std::string>& args) {
    static const char* tracks[] = {"hair", "speed", "income", "guest"};
    if (args.size() != 1) {
        Fail("buy needs one upgrade: buy hair | speed | income | guest");
        return;
    }
    for (const char* t : tracks)
        if (args[0] == t) {
            Click(GameProbe::UpgradeButton(driver_.world(), t), "the \"" + args[0] + "\" upgrade button");
            return;
        }
    Fail("buy: unknown upgrade \"" + args[0] + "\" (hair, speed, income or guest)");
}

void Console::Gold(const std::vector<std::string>& args) {
    // Read wider than the purse's int so that 3000000000 parses and gets the range message below
    // instead of the "whole number" one.
    long long amount = 0;
    if (args.size() != 1 || !ParseNumber(args[0], amount)) {
        Fail("gold needs a whole number: gold N");
        return;
    }
    if (amount < INT_MIN || amount > INT_MAX) {
        Fail("gold: " + args[0] + " is outside the purse's range (" + std::to_string(INT_MIN) + " to " +
             std::to_string(INT_MAX) + ")");
        return;
    }
    std::string why;
    if (!GameProbe::AddGold(driver_.world(), static_cast<int>(amount), why)) Fail("gold: " + why);
}

void Console::Wait(const std::vector<std::string>& args) {
    double seconds = 0;
    // from_chars accepts "inf" and "nan" for a double, hence the isfinite test; endless seconds
    // would give Advance a target it never reaches.
    if (args.size() != 1 || !ParseNumber(args[0], seconds) || !std::isfinite(seconds) || seconds < 0) {
        Fail("wait needs a number of seconds (0 or more): wait S");
        return;
    }
    std::string why;
    if (!driver_.CanAdvance(seconds, why)) {
        Fail("wait: " + why);
        return;
    }
    driver_.Advance(seconds);
}

void Console::State(const std::vector<std::string>& args) {
    if (!args.empty()) {
        Fail("state takes no arguments");
        return;
    }
    std::string json = GameProbe::StateJson(driver_.world());
    std::fprintf(stdout, "%s\n", json.c_str());
    // Flushed at once, because standard output to a pipe is buffered and a waiting reader would
    // not see the report yet.
    std::fflush(stdout);
}

void Console::Shot(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        Fail("screenshot needs one file name: screenshot FILE");
        return;
    }
    std::string why;
    if (!driver_.Screenshot(args[0], why)) Fail("screenshot " + args[0] + ": " + why);
}
