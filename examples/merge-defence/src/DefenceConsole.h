// The game's console: the kit's run-tools console (click, press, move, release, keys, wait,
// wait-frames, state, screenshot) and, as in the salon, `gold N` (adds N gold; negative takes it).
// A purchase or a merge the game refuses after a click says why on standard error.
#pragma once
#include <string>
#include <vector>

#include "runner/Console.h"

class DefenceConsole : public Console {
public:
    explicit DefenceConsole(FrameDriver& driver);

private:
    void Gold(const std::vector<std::string>& args);
};
