/*
 * Builds the JSON report from registered sections and a common part. Static Section objects fill
 * one shared list before main; Json later runs that list in order, then WriteCommon, then adds the
 * screen and time keys. Since the common keys come last, they replace a section's value under the
 * same key.
 */
#include "runner/StateReport.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "kit/ui/PanelManager.h"
#include "platform/object/World.h"
#include "runner/ShownButtons.h"

namespace {
using json = nlohmann::ordered_json;

struct Entry {
    const char* name;
    StateReport::WriteFn write;
};
// Filled by static objects before main; a function-local list has no start-up order problem.
std::vector<Entry>& Sections() {
    static std::vector<Entry> sections;
    return sections;
}

// The common part, for any scene.
void WriteCommon(World& world, json& state) {
    json stack = json::array();
    const PanelManager& panels = PanelManager::Instance();
    for (const auto& p : panels.panels) {
        // The question mark stays for a panel on the stack that the dictionary does not hold.
        std::string name = "?";
        for (const auto& [key, obj] : panels.panelDict)
            if (obj.Get() == p.Get()) name = PanelNameText(key);
        stack.push_back(name);
    }
    state["screens"] = stack;
    json buttons = json::array();
    for (const ShownButtons::Shown& b : ShownButtons::List(world))
        buttons.push_back({{"name", b.name},
                           {"screen", b.screen},
                           {"centre", {b.centre.x, b.centre.y}},
                           {"clickable", b.clickable}});
    state["buttons"] = buttons;
}
}  // namespace

namespace StateReport {

Section::Section(const char* name, WriteFn write) {
    std::vector<Entry>& all = Sections();
    // Inserting before the first greater name keeps the list sorted whatever order the static
    // objects start in; equal names stay in order of registration. Only the pointer is stored, so
    // the name must live as long as the program, as a literal does.
    auto at = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return std::strcmp(e.name, name) > 0; });
    all.insert(at, Entry{name, write});
}

std::string Json(World& world) {
    json state = json::object();
    for (const Entry& e : Sections()) e.write(world, state);
    WriteCommon(world, state);
    Vector2 size = world.input().screenSize;
    state["screen"] = {size.x, size.y};
    state["clickSpace"] = {ShownButtons::kReferenceWidth, ShownButtons::kReferenceHeight};
    state["time"] = world.unscaledTime;
    return state.dump();
}

}  // namespace StateReport
