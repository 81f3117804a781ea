// `salon --check [--assets DIR]`: the content of an asset folder checked as the game loads it.
// Every scene (Scenes/*.json) is loaded into a world of its own (creation hooks run, no frame is
// played, the save is an empty one in memory) and every JSON file below Resources/ (templates and
// configuration assets) through the resource store, so every component type, field, reference
// and name bound to code is resolved. Each problem is printed once, with its file, object and
// name; the exit status is 1 when there was any, 2 when the folder cannot be checked at all.
#pragma once
#include <string>

int CheckContent(const std::string& assetDir);
