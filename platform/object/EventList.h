// An event list bound in the editor: each entry names a target (a component, or a scene object
// whose components are asked in order) and an operation by name, with an optional text argument.
// Code may add listeners of its own beside the entries. In content JSON it is an array:
//   "onClick": [{"target": {"ref": "", "component": "MainMenuPanel"}, "method": "OnTapToStartPressed"}]
//
// EventListOf<A> is the same list raised with a run-time value (a marker's new state): an entry
// with an argument of its own passes that fixed text, an entry without one passes the raised value
// as text ("True"/"False" for a bool), and code listeners receive the value itself.
#pragma once
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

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

// Calls every entry; an entry without an argument of its own gets `runArgument` when there is one.
void InvokeEventEntries(const std::vector<EventListEntry>& entries, const std::string* runArgument);

// The text form of a run-time argument, as an operation bound by name receives it.
inline std::string EventArgumentText(bool v) { return v ? "True" : "False"; }
inline std::string EventArgumentText(int v) { return std::to_string(v); }
inline std::string EventArgumentText(float v) { return std::to_string(v); }
inline std::string EventArgumentText(const std::string& v) { return v; }

template <class A>
class EventListOf {
public:
    std::vector<EventListEntry> entries;
    Event<A> listeners;  // code listeners, run after the entries

    void Invoke(A value) {
        if (!entries.empty()) {
            const std::string text = EventArgumentText(value);
            InvokeEventEntries(entries, &text);
        }
        listeners.Invoke(value);
    }
    bool Empty() const { return entries.empty() && listeners.Empty(); }
};
