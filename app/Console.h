// The game's console: command lines run through the kit's CommandRunner once start-up is done.
//
//   tap start                 a press and release on the main menu's "TapToStart" button
//   tap salon                 a press and release on an empty spot of the salon
//   buy hair|speed|income|guest   a press and release on that upgrade button
//   gold N                    N gold through the game manager (the upgrade buttons refresh)
//   wait S                    S seconds of game time
//   state                     the game's state as JSON on standard output
//   screenshot FILE           what the player sees, as a PNG file
//   level win|fail            the level's pass or fail signal, sent through its origin scene as the
//                             level's content sends it (one frame runs; the victory screen opens
//                             on the frame after the signal)
//
// A wrong line gets a clear message on standard error from the program itself (the kit's debug
// logger may be silent), and the script goes on.
#pragma once
#include <string>
#include <vector>

class FrameDriver;

class Console {
public:
    explicit Console(FrameDriver& driver);
    // Runs one line (pieces joined by ";" run in order); false when any piece was refused.
    bool Run(const std::string& line);
    int failures() const { return failures_; }

private:
    bool RunPiece(const std::string& piece);
    void Tap(const std::vector<std::string>& args);
    void Buy(const std::vector<std::string>& args);
    void Gold(const std::vector<std::string>& args);
    void Wait(const std::vector<std::string>& args);
    void State(const std::vector<std::string>& args);
    void Shot(const std::vector<std::string>& args);
    void Level(const std::vector<std::string>& args);
    bool Fail(const std::string& message);
    bool Click(class GameObject* widget, const std::string& what);

    FrameDriver& driver_;
    int failures_ = 0;
    bool ok_ = true;  // the current piece's outcome, set by its handler
};
