/*
 * Turns lines of text into pointer, key, wait and report commands against a running world. Run
 * cuts a line at semicolons, and RunPiece hands each piece to the shared CommandRunner, which
 * calls back into the handler that Register bound to this console. Input handlers queue events on
 * the world's input and then run a frame through the FrameDriver, so the events are queued before
 * the frame meant to see them. Handlers return nothing: they report failure through Fail, which
 * clears ok_, and RunPiece reads that flag once the runner is back. Reports go to standard output
 * and complaints to standard error, so the two can be read apart.
 */
#include "runner/Console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "kit/services/CommandRunner.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/World.h"
#include "runner/FrameDriver.h"
#include "runner/StateReport.h"
#include "runner/ShownButtons.h"

namespace {
// The console running a line, for handlers of commands registered elsewhere.
Console* gRunning = nullptr;

// Shown by help and by the key commands' error messages. It is separate from the table in
// KeyFromName, so a key added there has to be added here too; that table also takes "enter" as a
// second name for return.
const char* kKeys = "a-z, 0-9, space, return, escape, tab, backspace, up, down, left, right";
// More frames than this in one wait-frames is a typing slip rather than a plan (about 4.6 hours at 60).
constexpr long long kMostFrames = 1'000'000;

// Splits at any run of white space and yields no empty words, so a blank text gives an empty list.
// There is no quoting.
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

// Succeeds only if the whole text is one number in range: "2.5" read as an integer stops at the
// point and fails, as do "12x", "+5" and an empty text. For floating types from_chars also accepts
// "inf" and "nan", which is why callers test isfinite afterwards.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Key names of the console (one letter or digit in either case, or a named key).
bool KeyFromName(const std::string& name, KeyCode& key) {
    if (name.size() == 1) {
        char c = name[0];
        // Folds capitals first, so "A" and "a" give the same key. The cast below relies on KeyCode
        // giving letters and digits their character values.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            key = static_cast<KeyCode>(c);
            return true;
        }
    }
    static const struct {
        const char* name;
        KeyCode key;
    } named[] = {{"space", KeyCode::Space},       {"return", KeyCode::Return}, {"enter", KeyCode::Return},
                 {"escape", KeyCode::Escape},     {"tab", KeyCode::Tab},       {"backspace", KeyCode::Backspace},
                 {"up", KeyCode::UpArrow},        {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
                 {"right", KeyCode::RightArrow}};
    // Named keys are matched exactly, so "Space" is not found. On failure `key` keeps the value
    // the caller gave it.
    for (const auto& n : named)
        if (name == n.name) {
            key = n.key;
            return true;
        }
    return false;
}
}  // namespace

Console::Console(FrameDriver& driver, std::string program) : driver_(driver), program_(std::move(program)) {
    // The kit's runner belongs to the world this console drives: its commands reach this console.
    // `help` lists them in this order, one line each.
    Register("click", &Console::ClickCommand, "click X Y | click NAME",
             "a pointer press at a point (or a shown button's centre) and its release in the next frame");
    Register("press", &Console::Press, "press X Y", "a pointer press at a point, one frame");
    Register("release", &Console::Release, "release X Y", "a pointer release at a point, one frame");
    Register("move", &Console::Move, "move X Y", "the pointer moves to a point, held or not, one frame");
    Register("key", &Console::Key, "key K", "key K pressed and released in one frame");
    Register("keydown", &Console::KeyDown, "keydown K", "key K pressed and held from then on, one frame");
    Register("keyup", &Console::KeyUp, "keyup K", "key K released, one frame");
    Register("wait", &Console::Wait, "wait S", "S seconds of game time");
    Register("wait-frames", &Console::WaitFrames, "wait-frames N", "N frames");
    Register("state", &Console::State, "state", "the state report as JSON on standard output, now");
    Register("screenshot", &Console::Shot, "screenshot FILE", "what the player sees, as a PNG file");
    Register("help", &Console::Help, "help", "every command with one line each");
}

// Binds a word to a member function and keeps its help line. The stored handler holds a bare
// pointer to this console, so it may only be called while the console is alive.
void Console::Register(const std::string& word, void (Console::*fn)(const std::vector<std::string>&),
                       const std::string& usage, const std::string& what) {
    CommandRunner::Instance().RegisterCommand(word, [this, fn](const std::vector<std::string>& args) { (this->*fn)(args); });
    help_.push_back({word, usage.empty() ? word : usage, what});
}

void Console::Help(const std::vector<std::string>&) {
    std::string text = "Console commands (points in click space; ';' separates commands):\n";
    char line[320];
    for (const HelpLine& h : help_) {
        // Usage is padded to 30 columns to line up the descriptions; a longer one pushes its
        // description to the right.
        std::snprintf(line, sizeof line, "  %-30s %s\n", h.usage.c_str(), h.what.c_str());
        text += line;
    }
    std::string others;  // registered elsewhere (a scene's own), without a line of their own
    // The runner also knows commands that did not come through Register; those have no entry in
    // help_ and are given by name alone.
    for (const std::string& word : CommandRunner::Instance().CommandNames()) {
        bool listed = false;
        for (const HelpLine& h : help_) listed = listed || h.word == word;
        if (!listed) others += (others.empty() ? "" : ", ") + word;
    }
    if (!others.empty()) text += "  This scene's own commands: " + others + "\n";
    text += std::string("  Keys: ") + kKeys + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Gives code outside this file the same strict whole-text parsing that the built-in commands use.
bool Console::ParseInt(const std::string& text, long long& out) { return ParseNumber(text, out); }

// Null except while RunPiece is inside the runner's call.
Console* Console::Running() { return gRunning; }

// True only if every piece succeeded. Blank pieces are skipped, so "wait 1;;state" runs two
// commands, but a line with nothing else in it counts as a failure.
bool Console::Run(const std::string& line) {
    bool all = true;
    std::string piece;
    std::istringstream in(line);
    bool any = false;
    while (std::getline(in, piece, ';')) {
        if (Words(piece).empty()) continue;
        any = true;
        // RunPiece stands on the left of && so that later pieces still run after one has failed.
        all = RunPiece(piece) && all;
    }
    if (!any) return Fail("empty command line");
    return all;
}

// Needs at least one word in `piece`, since words[0] is read unchecked; Run skips blank pieces
// before calling.
bool Console::RunPiece(const std::string& piece) {
    std::vector<std::string> words = Words(piece);
    if (!CommandRunner::Instance().HasCommand(words[0])) {
        std::string known;
        for (const std::string& w : CommandRunner::Instance().CommandNames()) known += (known.empty() ? "" : ", ") + w;
        return Fail("unknown command \"" + words[0] + "\" (known: " + known + ")");
    }
    ok_ = true;
    // The previous console is put back afterwards, so a handler that itself runs a line still
    // finds the right one in Running() when that line is done.
    Console* outer = gRunning;
    gRunning = this;
    // Blanks collapsed, so that "wait  2" reaches the runner as "wait 2".
    bool ran = CommandRunner::Instance().RunSingleCommand(Joined(words));
    gRunning = outer;
    if (!ran) return Fail("\"" + Joined(words) + "\" could not be run");
    // Only commands that succeeded are passed on, after they have run and with their blanks
    // collapsed.
    if (ok_ && driver_.onCommand) driver_.onCommand(Joined(words));
    return ok_;
}

void Console::Say(const std::string& message) const { std::fprintf(stderr, "%s: %s\n", program_.c_str(), message.c_str()); }

// Returns false in every case so that callers can write `return Fail(...)`. failures_ counts
// messages reported here, while ok_ tells only about the command being run.
bool Console::Fail(const std::string& message) {
    Say(message);
    ++failures_;
    ok_ = false;
    return false;
}

// Press and release go into separate frames, so the game sees the pointer held for one frame. The
// move comes first so that the pointer is already at the point when it goes down. If the first
// frame returns false, no release is queued and the click counts as not made; the second frame's
// result is not looked at.
bool Console::ClickAt(Vector2 at) {
    World& world = driver_.world();
    world.input().QueuePointerMove(at);
    world.input().QueuePointerDown(at);
    if (!driver_.Frame()) return false;
    world.input().QueuePointerUp(at);
    driver_.Frame();
    return true;
}

bool Console::Click(GameObject* widget, const std::string& what, const std::string& command) {
    Vector2 at;
    if (!widget || !ShownButtons::ScreenCentre(widget, at)) return Fail(what + " is not on the screen now");
    // watchClick is called before the press and may return a function, which is asked only after
    // both frames; it can thus compare the state before and after the click.
    std::function<std::string()> refusal = watchClick ? watchClick(widget) : nullptr;
    if (!ClickAt(at)) return false;
    // A refusal is said but does not go through Fail: the click was delivered, so the command
    // still succeeds.
    if (std::string refused = refusal ? refusal() : ""; !refused.empty()) Say(command + " refused: " + refused);
    return true;
}

// Reads a point in reference pixels and converts it to the world's screen position. `screen` is
// written only on success.
bool Console::ReadPoint(const std::vector<std::string>& args, const char* usage, Vector2& screen) {
    float x = 0, y = 0;
    // Non-finite values must be turned away here, because a NaN would pass the range comparisons
    // below.
    if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) || !std::isfinite(x) ||
        !std::isfinite(y))
        return Fail(std::string(usage) + " (X and Y in canvas pixels of the 1080 x 1920 reference, from the lower left)");
    // Both edges are included: 0 0 and 1080 1920 are accepted, 1081 0 is not.
    if (x < 0 || x > ShownButtons::kReferenceWidth || y < 0 || y > ShownButtons::kReferenceHeight)
        return Fail(std::string(usage) + ": " + args[0] + " " + args[1] +
                    " is off the screen (0 to 1080 across, 0 to 1920 up)");
    screen = ShownButtons::ToScreen(driver_.world(), {x, y});
    return true;
}

void Console::ClickCommand(const std::vector<std::string>& args) {
    // One argument is taken as a button name; any other count goes to ReadPoint, which reports it
    // unless it is exactly two numbers.
    if (args.size() == 1) {
        std::vector<ShownButtons::Shown> shown = ShownButtons::List(driver_.world());
        const ShownButtons::Shown* b = ShownButtons::Find(shown, args[0]);
        if (!b) {
            std::string names;
            for (const auto& s : shown) names += (names.empty() ? "" : ", ") + s.name;
            Fail("click: no shown button is named \"" + args[0] + "\" (shown: " + (names.empty() ? "none" : names) +
                 ")");
            return;
        }
        Click(b->object, "the button \"" + args[0] + "\"", "click " + args[0]);
        return;
    }
    Vector2 at;
    if (ReadPoint(args, "click needs a point or a button name: click X Y | click NAME", at)) ClickAt(at);
}

// Leaves the pointer down: it stays held through later commands until a release is queued.
void Console::Press(const std::vector<std::string>& args) {
    Vector2 at;
    if (!ReadPoint(args, "press needs a point: press X Y", at)) return;
    World& world = driver_.world();
    world.input().QueuePointerMove(at);
    world.input().QueuePointerDown(at);
    driver_.Frame();
}

// The pointer moves (held or not) and one frame runs: a drag is press, move..., release.
void Console::Move(const std::vector<std::string>& args) {
    Vector2 at;
    if (!ReadPoint(args, "move needs a point: move X Y", at)) return;
    driver_.world().input().QueuePointerMove(at);
    driver_.Frame();
}

void Console::Release(const std::vector<std::string>& args) {
    Vector2 at;
    if (!ReadPoint(args, "release needs a point: release X Y", at)) return;
    World& world = driver_.world();
    world.input().QueuePointerMove(at);
    world.input().QueuePointerUp(at);
    driver_.Frame();
}

// Down and up are both queued before the single frame, unlike a click, which spreads them over
// two. To hold a key across frames, use keydown and keyup.
void Console::Key(const std::vector<std::string>& args) {
    KeyCode key = KeyCode::None;
    if (args.size() != 1 || !KeyFromName(args[0], key)) {
        Fail(std::string("key needs one key: key K (K is one of ") + kKeys + ")");
        return;
    }
    driver_.world().input().QueueKeyDown(key);
    driver_.world().input().QueueKeyUp(key);
    driver_.Frame();
}

void Console::KeyDown(const std::vector<std::string>& args) {
    KeyCode key = KeyCode::None;
    if (args.size() != 1 || !KeyFromName(args[0], key)) {
        Fail(std::string("keydown needs one key: keydown K (K is one of ") + kKeys + ")");
        return;
    }
    driver_.world().input().QueueKeyDown(key);
    driver_.Frame();
}

void Console::KeyUp(const std::vector<std::string>& args) {
    KeyCode key = KeyCode::None;
    if (args.size() != 1 || !KeyFromName(args[0], key)) {
        Fail(std::string("keyup needs one key: keyup K (K is one of ") + kKeys + ")");
        return;
    }
    driver_.world().input().QueueKeyUp(key);
    driver_.Frame();
}

void Console::WaitFrames(const std::vector<std::string>& args) {
    long long frames = 0;
    // 0 is allowed and runs no frame.
    if (args.size() != 1 || !ParseNumber(args[0], frames) || frames < 0 || frames > kMostFrames) {
        Fail("wait-frames needs a whole number of frames (0 to " + std::to_string(kMostFrames) + "): wait-frames N");
        return;
    }
    // Ends early once a frame returns false, without reporting a failure.
    for (long long i = 0; i < frames; ++i)
        if (!driver_.Frame()) return;
}

void Console::Wait(const std::vector<std::string>& args) {
    double seconds = 0;
    if (args.size() != 1 || !ParseNumber(args[0], seconds) || !std::isfinite(seconds) || seconds < 0) {
        Fail("wait needs a number of seconds (0 or more): wait S");
        return;
    }
    std::string why;
    // Asked before any time passes, so a wait that is turned down leaves the game where it was and
    // gives the driver's reason.
    if (!driver_.CanAdvance(seconds, why)) {
        Fail("wait: " + why);
        return;
    }
    driver_.Advance(seconds);
}

// Runs no frame, so the report shows the world as the previous command left it.
void Console::State(const std::vector<std::string>& args) {
    if (!args.empty()) {
        Fail("state takes no arguments");
        return;
    }
    std::string json = StateReport::Json(driver_.world());
    std::fprintf(stdout, "%s\n", json.c_str());
    // Flushed at once so that a program reading through a pipe gets the report before the next
    // command runs.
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
