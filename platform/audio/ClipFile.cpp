/*
 * Turns a clip's name into a path below the asset folder, settles on the .wav or the .ogg, and
 * leaves the reading and its checks to ReadConfinedFile. A refusal comes back as text in `why`.
 */
#include "platform/audio/ClipFile.h"

#include <unistd.h>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"

namespace {
constexpr const char* kFolder = "Resources/Audio/";

// A clip is named, never given as a path.
bool ClipName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
    return true;
}
}  // namespace

bool ReadClipFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& why, std::string* path) {
    bytes.clear();
    const std::string wav = std::string(kFolder) + name + ".wav";
    // Set before the name is checked, so a message about a refused name still has a path to show.
    if (path) *path = App::AssetFolder() + "/" + wav;
    if (!ClipName(name)) {
        why = "not a clip's name (a name, not a path)";
        return false;
    }
    // a .wav wins; an .ogg is read only where no .wav is
    const std::string ogg = std::string(kFolder) + name + ".ogg";
    // This only picks the extension. With neither file there, the .wav is tried and its open error
    // ends up in `why`.
    const bool oggOnly = ::access((App::AssetFolder() + "/" + wav).c_str(), F_OK) != 0 &&
                         ::access((App::AssetFolder() + "/" + ogg).c_str(), F_OK) == 0;
    const std::string& file = oggOnly ? ogg : wav;
    if (path) *path = App::AssetFolder() + "/" + file;
    if (ReadConfinedFile(App::AssetFolder(), file, bytes, why, kMaxClipBytes)) return true;
    if (why == kOutsideFolder) why = "it resolves outside the asset folder";
    return false;
}
