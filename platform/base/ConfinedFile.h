// Reading a file that must lie inside a folder (the asset folder, the resource folder), safe
// against links: the file is opened once and the opened file itself is checked, so a link swapped
// between a check and the read cannot lead the read outside.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

// No asset of the game comes near this; a bigger file is a mistake or an attack.
inline constexpr size_t kConfinedFileLimit = size_t{64} << 20;

// Reads `folder`/`relative` whole into `out`. False with `why` when it cannot be opened, is not a
// regular file, or the file opened lies outside `folder` (through a symbolic link anywhere on the
// way, including one that was swapped in after the path was checked).
// A file larger than `maxBytes` is refused unread ("it is larger than N bytes").
bool ReadConfinedFile(const std::string& folder, const std::string& relative, std::vector<uint8_t>& out,
                      std::string& why, size_t maxBytes = kConfinedFileLimit);

// Sees every file a confined read delivered: its real path (links resolved) and its bytes. A
// recording uses it to fingerprint the content a run read; unset, nothing is called.
using ConfinedReadWatcher = std::function<void(const std::string& realPath, const std::vector<uint8_t>& bytes)>;
void SetConfinedReadWatcher(ConfinedReadWatcher watcher);

// The one way content is read: `relative` below the asset folder (App::AssetFolder()), confined to
// it. The folder is a real one on a desktop and the packed file system in a browser; a phone's
// packaged assets would be read here too (docs/ports.md).
bool ReadAssetFile(const std::string& relative, std::vector<uint8_t>& out, std::string& why);

// Where `path` really is, every link resolved (as std::filesystem::canonical). On Linux the path is
// opened once and the kernel names what was opened: one look-up instead of one per component of the
// path. Sets `ec` when the path cannot be resolved.
std::filesystem::path RealPath(const std::filesystem::path& path, std::error_code& ec);

// The same text: the message for a file that resolves outside the folder.
inline constexpr const char* kOutsideFolder = "it resolves outside the folder";
