// A kit game's console: command lines run through the kit's CommandRunner once start-up is done.
// Points are in click space (see ShownButtons.h: canvas pixels of the 1080 x 1920 portrait
// reference, origin at the lower-left corner), whatever the window's size. The commands of any game:
//
//   click X Y                 a pointer press at (X, Y) in one frame, its release in the next
//   click NAME                the same at the centre of the shown button of that object name
//   press X Y | release X Y   the press or the release alone, one frame
//   move X Y                  the pointer moves there (held or not), one frame: drags
//   key K                     key K pressed and released in one frame
//   keydown K | keyup K       key K pressed (held from then on) or released, one frame
//   wait S                    S seconds of game time
//   wait-frames N             N frames
//   state                     the state report as JSON on standard output
//   screenshot FILE           what the player sees, as a PNG file
//   help                      every command with one line each
//
// Keys: a to z, 0 to 9, space, return, escape, tab, backspace, up, down, left, right.
// A wrong line gets a clear message on standard error from the program itself ("<program>: ...";
// the kit's debug logger may be silent), and the script goes on.
//
// A game or scene adds commands of its own by registering them with CommandRunner (the salon's
// tap, buy, gold and level: app/SalonConsole.h); the console runs every registered command. Such a
// handler reaches the console running its line through Console::Running() (its driver for frames,
// ClickAt and ReadPoint for the pointer, Fail for a wrong line).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class FrameDriver;
class GameObject;

class Console {
public:
    // `program` starts every line the console writes on standard error.
    explicit Console(FrameDriver& driver, std::string program = "salon");
    virtual ~Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    // Runs one line (pieces joined by ";" run in order); false when any piece was refused.
    bool Run(const std::string& line);
    int failures() const { return failures_; }

    // The console whose line is being run, for the handlers of commands registered elsewhere;
    // null outside a line.
    static Console* Running();
    FrameDriver& driver() const { return driver_; }
    const std::string& program() const { return program_; }
    // Reports a wrong piece on standard error ("<program>: <message>"); always false.
    bool Fail(const std::string& message);
    // A line of the game's own answer on standard error ("<program>: <message>"), not a failure.
    void Say(const std::string& message) const;

    // A press at a screen point (pixels) in one frame and its release in the next.
    bool ClickAt(Vector2 screen);
    // A click at a widget's centre (`what` names it in a refusal); the game's click watch, if
    // any, may answer with a line saying why the game refused what the click asked for.
    bool Click(GameObject* widget, const std::string& what, const std::string& command);
    // Reads "X Y" in click space into a screen point; false (reported) when it is not one.
    bool ReadPoint(const std::vector<std::string>& args, const char* usage, Vector2& screen);
    // A number argument, whole text only.
    static bool ParseInt(const std::string& text, long long& out);

    // Set by a game: called before a widget is clicked, it returns what to call after the click,
    // which says why the game refused the click's request ("" when it went through).
    std::function<std::function<std::string()>(GameObject* widget)> watchClick;

protected:
    // Registers a command of this console with the world's CommandRunner; `usage` and `what` are
    // its line in `help`.
    void Register(const std::string& word, void (Console::*fn)(const std::vector<std::string>&),
                  const std::string& usage = "", const std::string& what = "");
    template <class Derived>
    void Register(const std::string& word, void (Derived::*fn)(const std::vector<std::string>&),
                  const std::string& usage = "", const std::string& what = "") {
        Register(word, static_cast<void (Console::*)(const std::vector<std::string>&)>(fn), usage, what);
    }

private:
    struct HelpLine {
        std::string word, usage, what;
    };
    std::vector<HelpLine> help_;  // in the order the commands were registered
    void Help(const std::vector<std::string>& args);
    bool RunPiece(const std::string& piece);
    void Wait(const std::vector<std::string>& args);
    void WaitFrames(const std::vector<std::string>& args);
    void State(const std::vector<std::string>& args);
    void Shot(const std::vector<std::string>& args);
    void ClickCommand(const std::vector<std::string>& args);
    void Press(const std::vector<std::string>& args);
    void Move(const std::vector<std::string>& args);
    void Release(const std::vector<std::string>& args);
    void Key(const std::vector<std::string>& args);
    void KeyDown(const std::vector<std::string>& args);
    void KeyUp(const std::vector<std::string>& args);

    FrameDriver& driver_;
    std::string program_;
    int failures_ = 0;
    bool ok_ = true;  // the current piece's outcome, set by its handler
};
