// The --state and `state` report: one JSON object about the running scene. The common part (the
// screen size, the game time, the screen stack and every shown button) is written for any scene;
// a scene's own probe adds a section of its own keys by registering it here, from its own source
// file beside its own code (samples/<name>/), so a new sample scene adds its state without touching this file:
//
//   namespace { void WritePuzzle(World& w, nlohmann::ordered_json& state) { state["blocks"] = ...; } }
//   static const StateReport::Section kPuzzle{"puzzle", &WritePuzzle};
//
// A section must cope with a world that holds none of its objects: every section runs for every
// scene. Write one key saying so (the salon's writes "gameManager": null) and nothing else. Sections run in the order of their names.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

class World;

namespace StateReport {
using WriteFn = void (*)(World& world, nlohmann::ordered_json& state);

// Registers a section for the lifetime of the program; made as a static object in a probe's file.
struct Section {
    Section(const char* name, WriteFn write);
};

// The whole report as one line of JSON.
std::string Json(World& world);
}  // namespace StateReport
