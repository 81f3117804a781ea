// A sound clip's file: Resources/Audio/<name>.wav (or, when there is none, <name>.ogg) below the
// asset folder, read through the same
// confined reads as textures (a regular file inside the asset folder, never through a link that
// leads out, never a pipe or a device), and at most kMaxClipBytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 16 MB: six minutes of the mixer's 22,050 Hz 16-bit mono, far more than any effect needs.
inline constexpr size_t kMaxClipBytes = size_t{16} << 20;

// The file's bytes; false with `why` (plain text) when the name is not a clip's name or the file
// cannot be read as above. `path`, when given, is set to the file tried, for messages.
bool ReadClipFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& why, std::string* path = nullptr);
