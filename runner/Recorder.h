// Records a session into a replay file as it runs: the seed and screen size at the start, the save
// as the run first reads each key of it, and per frame the time step and every input event queued
// for it (window, console or bot alike: it reads the world's input queue just before the step),
// plus the console commands that act on the game directly rather than through input.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runner/ContentPrint.h"
#include "runner/ReplayFile.h"

class FrameDriver;
class PrefStore;
class World;

class Recorder {
public:
    // False with the reason when the file cannot be made.
    bool Open(const std::string& path, uint64_t seed, const std::string& scene, std::string& why);
    // The save store the run is to use: `store` itself, watched so that each key's value at its
    // first read is recorded.
    std::unique_ptr<PrefStore> Watch(std::unique_ptr<PrefStore> store);
    // Starts recording the frames `driver` runs (call before the first frame).
    void Attach(FrameDriver& driver);
    // Writes the content fingerprint and the end record; false with the reason when the file is
    // incomplete.
    bool Finish(std::string& why);

    // Whether a console command is kept: commands that change the game without going through the
    // input (those that do are recorded as their input events already).
    static bool IsDirectCommand(const std::string& line);

private:
    void BeforeStep(World& world, float dt);

    ReplayWriter writer_;
    ContentLedger ledger_;
    std::string scene_;
    Vector2 screen_;
};
