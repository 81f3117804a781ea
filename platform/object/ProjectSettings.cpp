/*
 * Holds one process-wide set of project settings, starts it from built-in values and lays a JSON
 * file over them. Load takes the product name, tags, layers, shader name and physics in that
 * order; layers must come before physics, because ignored collision pairs are looked up by layer
 * name. An entry that fails its check is logged and turns the result false, while the valid ones
 * around it still apply. The query functions read the same shared state, so before a load they
 * answer with the built-in values.
 */
#include "platform/object/ProjectSettings.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace {
// The values in force until a file changes them. A file can add tags and layers and renumber a
// layer, but not remove one.
struct Settings {
    std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    std::vector<std::pair<std::string, int>> layers{
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    PhysicsSettings physics;
    std::string alphaShader = "Hybrid Toon";
};
// Built on first use, so a call during static initialisation finds it ready. Nothing locks it
// afterwards: a load must not run while another thread reads.
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace

namespace ProjectSettings {
namespace {
// Reads the physics block; a wrong entry is named and keeps its previous value.
bool LoadPhysics(const std::string& file, const JsonValue& ph) {
    bool ok = true;
    PhysicsSettings& out = S().physics;
    if (const JsonValue* v = ph.Find("fixedTimestep")) {
        if (v->IsNumber() && v->AsNumber() >= 0.001 && v->AsNumber() <= 1.0) {
            out.fixedTimestep = static_cast<float>(v->AsNumber());
        } else {
            Log::Error(file + ": physics.fixedTimestep: expected seconds from 0.001 to 1");
            ok = false;
        }
    }
    if (const JsonValue* v = ph.Find("maxCatchUpSteps")) {
        // The range test comes first so that the cast to int is defined. The cast then drops any
        // fraction: 8.5 becomes 8, differs from 8.5 and is refused.
        if (v->IsNumber() && v->AsNumber() >= 1 && v->AsNumber() <= 100 && v->AsNumber() == static_cast<int>(v->AsNumber())) {
            out.maxCatchUpSteps = static_cast<int>(v->AsNumber());
        } else {
            Log::Error(file + ": physics.maxCatchUpSteps: expected a whole number from 1 to 100");
            ok = false;
        }
    }
    if (const JsonValue* v = ph.Find("gravity")) {
        // a finite acceleration of at most 10,000 m/s² (about a thousand times the earth's) a component
        bool good = v->IsArray() && v->Items().size() == 3;
        // The size is checked before the items are indexed, and NaN fails the <= test. Gravity is
        // replaced as a whole or not at all.
        if (good)
            for (const JsonValue& n : v->Items()) good = good && n.IsNumber() && std::fabs(n.AsNumber()) <= 1e4;
        if (good) {
            out.gravity = {static_cast<float>(v->Items()[0].AsNumber()), static_cast<float>(v->Items()[1].AsNumber()),
                           static_cast<float>(v->Items()[2].AsNumber())};
        } else {
            Log::Error(file + ": physics.gravity: expected three finite numbers from -10000 to 10000, got " + v->Dump());
            ok = false;
        }
    }
    if (const JsonValue* v = ph.Find("drawColliders")) {
        if (v->IsBool()) {
            out.drawColliders = v->AsBool();
        } else {
            Log::Error(file + ": physics.drawColliders: expected true or false");
            ok = false;
        }
    }
    if (const JsonValue* v = ph.Find("ignoreLayerCollisions")) {
        if (!v->IsArray()) {
            Log::Error(file + ": physics.ignoreLayerCollisions: expected an array of layer-name pairs");
            return false;
        }
        // A bad pair is skipped and the rest still count. With the built-in numbers, ["UI",
        // "Default"] is stored as (5, 0).
        for (const JsonValue& pair : v->Items()) {
            if (!pair.IsArray() || pair.Items().size() != 2 || !pair.Items()[0].IsString() || !pair.Items()[1].IsString()) {
                Log::Error(file + ": physics.ignoreLayerCollisions: expected pairs of layer names");
                ok = false;
                continue;
            }
            int a = LayerNumber(pair.Items()[0].AsString()), b = LayerNumber(pair.Items()[1].AsString());
            if (a < 0 || b < 0) {
                Log::Error(file + ": physics.ignoreLayerCollisions: no layer named " +
                           (a < 0 ? pair.Items()[0].AsString() : pair.Items()[1].AsString()));
                ok = false;
                continue;
            }
            // Numbers are stored, not names: renumbering a layer in a later load does not change
            // the pairs already here.
            out.ignoredLayerPairs.emplace_back(a, b);
        }
    }
    return ok;
}
}  // namespace

// False does not mean that nothing changed. An unreadable file, or one that is not a JSON object,
// leaves the settings as they were; past that point valid entries are applied as they are met and
// stay.
bool Load(const std::string& file) {
    // Read like every asset: a regular file, where its folder is (no link leads elsewhere).
    const std::filesystem::path where(file);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadConfinedFile(where.has_parent_path() ? where.parent_path().string() : ".", where.filename().string(), bytes,
                          why)) {
        Log::Error("project settings not found: " + file + " (" + why + ")");
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    JsonValue root;
    std::string err;
    if (!ParseJson(text, root, err) || !root.IsObject()) {
        Log::Error(file + ": " + (err.empty() ? "expected an object" : err));
        return false;
    }
    bool ok = true;
    if (const JsonValue* name = root.Find("productName")) {
        if (App::IsFolderName(name->IsString() ? name->AsString() : std::string())) {
            App::SetProductName(name->AsString());
        } else {
            Log::Error(file + ": productName: expected a name for the save folder (no '/', '\\', control "
                       "characters, not \".\" or \"..\"), got " + name->Dump() + "; keeping \"" + App::ProductName() + "\"");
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
                    // Reached only for a tag not yet listed, so repeating a built-in one or
                    // loading the file twice adds no duplicate.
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
                // The limits match LayerBit, which has a bit for 0 to 31 and gives 0 for other
                // numbers.
                if (!v.IsNumber() || v.AsNumber() < 0 || v.AsNumber() > 31) {
                    Log::Error(file + ": layers." + k + ": expected a number from 0 to 31");
                    ok = false;
                    continue;
                }
                // A known name gets its new number in place, so it stays listed once: {"UI": 6}
                // moves UI from 5 to 6. A new name is appended.
                bool found = false;
                for (auto& [n, num] : S().layers)
                    if (n == k) {
                        num = static_cast<int>(v.AsNumber());
                        found = true;
                    }
                if (!found) S().layers.emplace_back(k, static_cast<int>(v.AsNumber()));
            }
        }
    }
    if (const JsonValue* sh = root.Find("alphaShader")) {
        if (sh->IsString() && !sh->AsString().empty()) {
            S().alphaShader = sh->AsString();
        } else {
            Log::Error(file + ": alphaShader: expected a shader name");
            ok = false;
        }
    }
    if (const JsonValue* ph = root.Find("physics")) {
        if (!ph->IsObject()) {
            Log::Error(file + ": physics: expected an object");
            ok = false;
        } else if (!LoadPhysics(file, *ph)) {
            ok = false;
        }
    }
    return ok;
}

bool LoadDefault() { return Load(App::AssetFolder() + "/ProjectSettings.json"); }

// These return references into the shared settings: a later load shows through them, and an added
// tag can invalidate iterators into Tags().
const PhysicsSettings& Physics() { return S().physics; }
const std::string& AlphaShader() { return S().alphaShader; }
const std::vector<std::string>& Tags() { return S().tags; }
bool HasTag(std::string_view tag) {
    for (const auto& t : S().tags)
        if (t == tag) return true;
    return false;
}
// Names match exactly, case included: with the built-in layers "ui" gives -1.
int LayerNumber(std::string_view layer) {
    for (const auto& [n, num] : S().layers)
        if (n == layer) return num;
    return -1;
}
// Layers may share a number; the one listed first wins. A number without a layer, such as 3 among
// the built-in ones, gives an empty text.
std::string LayerName(int number) {
    for (const auto& [n, num] : S().layers)
        if (num == number) return n;
    return "";
}
}  // namespace ProjectSettings
