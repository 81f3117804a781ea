// The salon's console: the run tools' console (runner/Console.h: click, press, move, release,
// keys, wait, wait-frames, state, screenshot) and the salon's own commands:
//
//   tap start                 a press and release on the main menu's "TapToStart" button
//   tap salon                 a press and release on an empty spot of the salon
//   buy hair|speed|income|guest   a press and release on that upgrade button; a purchase the game
//                             refuses gets one line saying why and what it costs
//   gold N                    adds N gold (negative: takes it) through the game manager; the
//                             upgrade buttons refresh
//   level win|fail            the level's pass or fail signal, sent through its origin scene as the
//                             level's content sends it (one frame runs; the victory screen opens
//                             on the frame after the signal)
//
// A refused purchase is the game's answer, not a wrong line: its message goes to standard error
// as well but does not count as a failure (clicks on upgrade buttons by `click NAME` too).
#pragma once
#include <string>
#include <vector>

#include "runner/Console.h"

class SalonConsole : public Console {
public:
    explicit SalonConsole(FrameDriver& driver);

private:
    void Tap(const std::vector<std::string>& args);
    void Buy(const std::vector<std::string>& args);
    void Gold(const std::vector<std::string>& args);
    void Level(const std::vector<std::string>& args);
};
