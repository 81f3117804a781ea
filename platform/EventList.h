// An event list bound in the editor: each entry names a target (a component, or a scene object
// whose components are asked in order) and an operation by name, with an optional text argument.
// Code may add listeners of its own beside the entries. In content JSON it is an array:
//   "onClick": [{"target": {"ref": "", "component": "MainMenuPanel"}, "method": "OnTapToStartPressed"}]
#pragma once
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/TypeInfo.h"

struct EventListEntry {
    SALON_STRUCT(EventListEntry)
public:
    Ref<Object> target;
    std::string method;
    std::string argument;
    bool hasArgument = false;
};

class EventList {
public:
    std::vector<EventListEntry> entries;
    Event<> listeners;  // code listeners, run after the entries

    // Calls every entry, then every code listener. A target without the operation, or a target
    // that is gone, gives one error line and the rest still run.
    void Invoke();
    bool Empty() const { return entries.empty() && listeners.Empty(); }
};
