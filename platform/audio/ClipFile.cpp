#include "platform/audio/ClipFile.h"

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

std::string ClipFilePath(const std::string& name) { return App::AssetFolder() + "/" + kFolder + name + ".wav"; }

bool ReadClipFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    if (!ClipName(name)) {
        why = "not a clip's name (a name, not a path)";
        return false;
    }
    if (ReadConfinedFile(App::AssetFolder(), kFolder + name + ".wav", bytes, why, kMaxClipBytes)) return true;
    if (why == kOutsideFolder) why = "it resolves outside the asset folder";
    return false;
}
