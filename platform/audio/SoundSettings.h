// The player's sound choice, kept between runs in the program's own settings file beside the save
// (<data folder>/settings.json, {"sound": true}), apart from the preference store, whose keys the
// game owns. A missing file reads as sound on; a damaged one is one warning line naming what is
// wrong, reads as sound on, and is left as it is until the player's next choice rewrites it.
#pragma once
#include <string>

namespace SoundSettings {
// The settings file of the current data folder.
std::string FilePath();
// Whether the player last chose the sound off.
bool StoredMuted();
// Switches the sound on or off and remembers the choice (a warning line when it cannot be written).
void SetMuted(bool muted);
void Toggle();
}  // namespace SoundSettings
