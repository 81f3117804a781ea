// Names content binds to code: an event list's operations (button actions, trigger and marker
// events), animation events, what an animation curve drives (a component type and field) and the
// timed calls a component makes on itself. Each is called by
// name when it fires; the loader finds every one when the scene or template that holds it loads
// (platform/scene/BoundNameCheck.h), so a misspelt name shows then, not when it is first invoked.
//
// A type says which names it binds: a field whose codec has Bound(field, out) (the event lists)
// reports its entries, and a type may add binders of its own (TypeBuilder::Binds, ::TimedCall).
#pragma once
#include <string>
#include <string_view>
#include <vector>

class Object;

struct BoundName {
    const char* kind = "";  // "event-list action", "animation event", "animated property", "timed call"
    std::string name;       // the operation's name
    // Who must answer it: a component (its type has the operation) or a scene object (one of its
    // components has it); null when the content names no receiver (a missing target).
    const Object* receiver = nullptr;
    std::string where;  // where the content writes it, below the component: "onClick[0]"
    // Set when the binder resolved the name itself (what an animated property drives) and could
    // not: why. The receiver is then not asked.
    std::string problem;
};
using BoundNames = std::vector<BoundName>;

// Whether `receiver` answers `name` as the name is called at run time.
bool AnswersName(const Object* receiver, std::string_view name);
// Every name a component binds: its fields' (base types' first), then its types' binders.
void CollectBoundNames(const Object& component, BoundNames& out);
