// The game's console: command lines run through the kit's CommandRunner once start-up is done.
// Points are in click space (see ShownButtons.h: canvas pixels of the 1080 x 1920 portrait
// reference, origin at the lower-left corner), whatever the window's size.
//
//   tap start                 a press and release on the main menu's "TapToStart" button
//   tap salon                 a press and release on an empty spot of the salon
//   buy hair|speed|income|guest   a press and release on that upgrade button; a purchase the game
//                             refuses gets one line saying why and what it costs
//   gold N                    adds N gold (negative: takes it) through the game manager; the
//                             upgrade buttons refresh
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
//   help                      every command with one line each (the table in Console.cpp)
//   level win|fail            the level's pass or fail signal, sent through its origin scene as the
//                             level's content sends it (one frame runs; the victory screen opens
//                             on the frame after the signal)
//
// Keys: a to z, 0 to 9, space, return, escape, tab, backspace, up, down, left, right.
// A wrong line gets a clear message on standard error from the program itself (the kit's debug
// logger may be silent), and the script goes on. A refused purchase is the game's answer, not a
// wrong line: its message goes to standard error as well but does not count as a failure.
//
// A scene may add commands of its own by registering them with CommandRunner; the console runs
// every registered command. Such a handler reaches the console running its line through
// Console::Running() (its driver for frames, Fail for a wrong line).
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

class FrameDriver;
class GameObject;

class Console {
public:
    explicit Console(FrameDriver& driver);
    // Runs one line (pieces joined by ";" run in order); false when any piece was refused.
    bool Run(const std::string& line);
    int failures() const { return failures_; }

    // The console whose line is being run, for the handlers of commands registered elsewhere;
    // null outside a line.
    static Console* Running();
    FrameDriver& driver() const { return driver_; }
    // Reports a wrong piece on standard error ("salon: <message>"); always false.
    bool Fail(const std::string& message);

    // The commands; public so that the command table in Console.cpp can name them.
    void Help(const std::vector<std::string>& args);
    void Tap(const std::vector<std::string>& args);
    void Buy(const std::vector<std::string>& args);
    void Gold(const std::vector<std::string>& args);
    void Wait(const std::vector<std::string>& args);
    void WaitFrames(const std::vector<std::string>& args);
    void State(const std::vector<std::string>& args);
    void Shot(const std::vector<std::string>& args);
    void Level(const std::vector<std::string>& args);
    void ClickCommand(const std::vector<std::string>& args);
    void Press(const std::vector<std::string>& args);
    void Move(const std::vector<std::string>& args);
    void Release(const std::vector<std::string>& args);
    void Key(const std::vector<std::string>& args);
    void KeyDown(const std::vector<std::string>& args);
    void KeyUp(const std::vector<std::string>& args);

private:
    bool RunPiece(const std::string& piece);
    // A press at a screen point (pixels) in one frame and its release in the next.
    bool ClickAt(Vector2 screen);
    // A click at a widget's centre; a purchase the game refuses is reported.
    bool Click(GameObject* widget, const std::string& what, const std::string& command);
    // Reads "X Y" in click space into a screen point; false (reported) when it is not one.
    bool ReadPoint(const std::vector<std::string>& args, const char* usage, Vector2& screen);

    FrameDriver& driver_;
    int failures_ = 0;
    bool ok_ = true;  // the current piece's outcome, set by its handler
};
