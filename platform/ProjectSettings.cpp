/*
 * Holds the process-wide tag and layer tables and merges a JSON settings file into them. Load
 * reads the whole file, then handles productName, tags and layers independently; an absent key
 * leaves the current values alone. The lookups scan the same tables, so their answers can change
 * once Load has run.
 */
#include "platform/ProjectSettings.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "platform/App.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
struct Settings {
    std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    std::vector<std::pair<std::string, int>> layers{
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
};
// Built with the defaults on first use, so lookups work before or without a Load.
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace

namespace ProjectSettings {
bool Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("project settings not found: " + file);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    JsonValue root;
    std::string err;
    if (!ParseJson(ss.str(), root, err) || !root.IsObject()) {
        Log::Error(file + ": " + (err.empty() ? "expected an object" : err));
        return false;
    }
    // From here on a bad entry is logged and skipped while good ones still apply, so a false
    // result can leave the settings partly updated.
    bool ok = true;
    if (const JsonValue* name = root.Find("productName")) {
        if (name->IsString() && !name->AsString().empty()) {
            App::SetProductName(name->AsString());
        } else {
            Log::Error(file + ": productName: expected a text");
            ok = false;
        }
    }
    if (const JsonValue* tags = root.Find("tags")) {
        if (!tags->IsArray()) {
            Log::Error(file + ": tags: expected an array of texts");
            ok = false;
        } else {
            for (const JsonValue& t : tags->Items()) {
                if (!t.IsString()) {
                    Log::Error(file + ": tags: expected an array of texts");
                    ok = false;
                } else if (!HasTag(t.AsString())) {
                    // Tags from the file join the defaults, and a repeated tag is added once.
                    S().tags.push_back(t.AsString());
                }
            }
        }
    }
    if (const JsonValue* layers = root.Find("layers")) {
        if (!layers->IsObject()) {
            Log::Error(file + ": layers: expected an object of layer numbers");
            ok = false;
        } else {
            for (const auto& [k, v] : layers->Members()) {
                // 31 is the highest layer for which LayerBit gives a bit.
                if (!v.IsNumber() || v.AsNumber() < 0 || v.AsNumber() > 31) {
                    Log::Error(file + ": layers." + k + ": expected a number from 0 to 31");
                    ok = false;
                    continue;
                }
                bool found = false;
                // A known name is renumbered in place: {"Water": 6} changes its 4 to 6 instead of
                // adding a second Water.
                for (auto& [n, num] : S().layers)
                    if (n == k) {
                        num = static_cast<int>(v.AsNumber());
                        found = true;
                    }
                if (!found) S().layers.emplace_back(k, static_cast<int>(v.AsNumber()));
            }
        }
    }
    return ok;
}

bool LoadDefault() { return Load(App::AssetFolder() + "/ProjectSettings.json"); }

const std::vector<std::string>& Tags() { return S().tags; }
bool HasTag(std::string_view tag) {
    for (const auto& t : S().tags)
        if (t == tag) return true;
    return false;
}
int LayerNumber(std::string_view layer) {
    for (const auto& [n, num] : S().layers)
        if (n == layer) return num;
    return -1;
}
// Names may share a number, and the earliest in the table wins: after adding {"Enemy": 5} to the
// defaults, 5 still gives "UI".
std::string LayerName(int number) {
    for (const auto& [n, num] : S().layers)
        if (num == number) return n;
    return "";
}
}  // namespace ProjectSettings
